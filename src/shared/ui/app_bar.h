#pragma once

#include "shared/icons/glyph.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace vorlek::ui {

class IconButton;
class Label;

// The page header: the finance header colour with its bottom corners rounded, an optional back
// button, the title and action icons; tabs, when given, sit at its bottom edge.
class AppBar : public QWidget {
    Q_OBJECT

public:
    explicit AppBar(const QString &title = {}, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    // A back arrow before the title; pressing it emits `backRequested`.
    void setBackButtonVisible(bool visible);
    // An icon action at the end of the bar, drawn in the on-header colour.
    IconButton *addAction(Glyph glyph, const QString &tooltip);
    // Any other element at the end of the bar; a text button's label takes the on-header colour.
    void addActionWidget(QWidget *widget);
    // An element in place of the title (a search field); none shows the title again.
    void setTitleWidget(QWidget *widget);
    // Content under the title row (tabs), inside the header colour.
    void setBottom(QWidget *bottom);

signals:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyTheme();

    QVBoxLayout *_column;
    QHBoxLayout *_row;
    IconButton *_back;
    Label *_title;
    QList<IconButton *> _actions;
    // Icon buttons the pages add themselves (the hide-values button): drawn in the bar's colour too.
    QList<QPointer<IconButton>> _actionWidgets;
    QWidget *_bottom = nullptr;
    QWidget *_titleWidget = nullptr;
};

}  // namespace vorlek::ui
