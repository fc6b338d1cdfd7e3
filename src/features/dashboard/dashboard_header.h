#pragma once

#include "features/dashboard/dashboard_view_model.h"
#include "shared/icons/glyph.h"
#include "shared/ui/glyph_icon.h"
#include "shared/ui/theme_access.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace vorlek::ui {
class AnimatedMoney;
class Button;
class IconButton;
class Label;
class MoneyText;
}  // namespace vorlek::ui

namespace vorlek::features {

// One month figure of the header: an icon beside its label and amount, on a light veil of the
// header's text colour.
class MonthFigure : public QWidget {
    Q_OBJECT

public:
    MonthFigure(const QString &label, ui::Glyph glyph, QWidget *parent = nullptr);

    void setCents(qint64 cents);
    ui::MoneyText *amount() const { return _amount; }
    void applyColors(const QColor &onHeader);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ui::GlyphIcon *_icon;
    ui::Label *_label;
    ui::MoneyText *_amount;
    QColor _veil;
};

// The coloured block at the top of the dashboard: who is here, the sync, hide-values and lock
// buttons, the total balance, the month-end forecast and the month's income and expense.
class BankHeader : public QWidget {
    Q_OBJECT

public:
    explicit BankHeader(QWidget *parent = nullptr);

    void setView(const HeaderView &view);
    // Puts the sync button before the hide-values button; the header owns it from then on.
    void setSyncIndicator(QWidget *indicator);

    ui::Label *titleLabel() const { return _title; }
    ui::Label *dateLabel() const { return _date; }
    ui::AnimatedMoney *total() const { return _total; }
    ui::MoneyText *forecast() const { return _forecast; }
    MonthFigure *income() const { return _income; }
    MonthFigure *expense() const { return _expense; }
    ui::IconButton *lockButton() const { return _lock; }

signals:
    void profileRequested();
    void lockRequested();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildTopRow();
    void applyColors();

    QWidget *_profileArea = nullptr;
    QHBoxLayout *_profileRow = nullptr;
    QWidget *_avatar = nullptr;
    std::optional<ProfileInfo> _profile;
    QHBoxLayout *_buttons = nullptr;
    ui::Label *_title = nullptr;
    ui::GlyphIcon *_expand = nullptr;
    ui::Label *_date = nullptr;
    ui::Label *_totalCaption = nullptr;
    ui::AnimatedMoney *_total = nullptr;
    ui::GlyphIcon *_trend = nullptr;
    ui::Label *_forecastCaption = nullptr;
    ui::MoneyText *_forecast = nullptr;
    MonthFigure *_income = nullptr;
    MonthFigure *_expense = nullptr;
    QWidget *_sync = nullptr;
    ui::IconButton *_hideValues = nullptr;
    ui::IconButton *_lock = nullptr;
};

// The row of up to five shortcut buttons of equal width.
class ShortcutRow : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutRow(QWidget *parent = nullptr);

    void setShortcuts(const QList<Shortcut> &shortcuts);
    const QList<Shortcut> &shortcuts() const { return _shortcuts; }

signals:
    void activated(const vorlek::features::Shortcut &shortcut);

private:
    QList<Shortcut> _shortcuts;
    QHBoxLayout *_row;
};

// The line about bills due by tomorrow, in the error colours while any is overdue; a tap leads
// to where they are listed.
class DueSoonBanner : public QWidget {
    Q_OBJECT

public:
    explicit DueSoonBanner(DueSoonView view, QWidget *parent = nullptr);

    const DueSoonView &view() const { return _view; }

signals:
    void tapped(const QString &path);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyColors();

    DueSoonView _view;
    ui::GlyphIcon *_bell;
    ui::Label *_text;
    ui::GlyphIcon *_chevron;
};

// The reminder that the profile's last backup is old or missing, with "Fazer backup".
class BackupReminder : public QWidget {
    Q_OBJECT

public:
    explicit BackupReminder(std::optional<qint64> days, QWidget *parent = nullptr);

    ui::Label *titleLabel() const { return _title; }

signals:
    void backupRequested();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColors();

    ui::GlyphIcon *_icon;
    ui::Label *_title;
    ui::Label *_message;
    ui::Button *_button;
};

}  // namespace vorlek::features
