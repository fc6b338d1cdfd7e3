#pragma once

#include <QCoroTask>
#include <QDate>
#include <QString>
#include <QWidget>

#include <optional>

namespace vorlek::ui {

class IconButton;
class Label;

struct DatePickerOptions {
    QDate initial = {};
    QDate first = {};
    QDate last = {};
    // The line at the top of the picker, such as what the date is for.
    QString helpText = {};
};

// A month of days painted in the kit's theme: the month with its arrows, the weekday initials
// and the days, the selected one filled. A click selects a day, a double click or Enter also
// activates it; the arrow keys move by day and week, Page Up and Page Down by month. Days
// outside the range are shown but cannot be chosen.
class MonthCalendar : public QWidget {
    Q_OBJECT

public:
    explicit MonthCalendar(QWidget *parent = nullptr);

    // The range of days that can be chosen; an invalid date leaves that end open.
    void setRange(QDate first, QDate last);
    QDate minimumDate() const { return _first; }
    QDate maximumDate() const { return _last; }

    // Selects `date` (brought into the range) and shows its month.
    void setSelectedDate(QDate date);
    QDate selectedDate() const { return _selected; }
    // The first day of the month on show.
    QDate shownMonth() const { return _month; }
    void showMonth(QDate anyDayOfIt);

    bool canChoose(QDate date) const;
    // Where the day is drawn, in the calendar's own coordinates; empty for a day not on show.
    QRect dayRect(QDate date) const;

signals:
    void selectionChanged();
    void activated(QDate date);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QDate clamped(QDate date) const;
    QDate dayAt(const QPoint &position) const;
    QRect gridRect() const;
    void refreshHeader();

    IconButton *_previous;
    IconButton *_next;
    Label *_title;
    QDate _first;
    QDate _last;
    QDate _selected;
    QDate _month;
    QDate _hovered;
};

// A month calendar in a dialog; completes with the picked date, or none when dismissed. A start
// date outside the selectable range starts on the nearest selectable day.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, DatePickerOptions options);

}  // namespace vorlek::ui
