/*
 * Lets the user pick a day from a month calendar in a modal dialog. pickDate() builds the dialog,
 * follows the calendar's signals and waits for the overlay to finish. MonthCalendar keeps the
 * month shown, always as its first day, apart from the selected date, so browsing with the arrows
 * does not change the choice. Clicks and keys change the selection through setSelectedDate(),
 * which holds it within the range and brings its month into view.
 */
#include "shared/ui/date_picker.h"

#include "core/dates.h"
#include "shared/ui/button.h"
#include "shared/ui/dialog_frame.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <memory>

namespace vorlek::ui {

namespace {

constexpr QSize pickerMaximum{360, 560};
constexpr int headerHeight = 48;
constexpr int weekdayRowHeight = 32;
constexpr int dayRowHeight = 40;
// Six rows hold the longest case, 6 blank cells plus 31 days = 37 of 42, so the height stays the
// same from month to month.
constexpr int dayRows = 6;
constexpr int minimumDayWidth = 40;
constexpr std::array<const char *, 7> weekdayInitials{"D", "S", "T", "Q", "Q", "S", "S"};

// Starts from today when no valid initial date is given, then moves into the range; an invalid
// bound leaves that side open. With a first day of 15 June, an initial 10 June becomes 15 June.
QDate clampedStart(const DatePickerOptions &options)
{
    QDate start = options.initial.isValid() ? options.initial : QDate::currentDate();
    if (options.first.isValid() && start < options.first) {
        start = options.first;
    }
    if (options.last.isValid() && start > options.last) {
        start = options.last;
    }
    return start;
}

QString headline(const QDate &date)
{
    // The locale is fixed, so the wording does not follow the system's. The quotes keep "de"
    // literal; its d would otherwise be read as the day.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(date, QStringLiteral("ddd, d 'de' MMM"));
}

QDate firstOfMonth(QDate date)
{
    return {date.year(), date.month(), 1};
}

// Sunday first: the blank cells before the first day of the month.
int leadingBlanks(QDate month)
{
    // Qt counts Monday as 1 and Sunday as 7, so the remainder gives Sunday 0 and Saturday 6. The
    // date passed must be the first of its month.
    return month.dayOfWeek() % 7;
}

QString monthTitle(QDate month)
{
    QString text = formatMonthYear(month);
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

}  // namespace

// The month is derived from _selected in the initialiser list, so _selected must be declared
// before _month.
MonthCalendar::MonthCalendar(QWidget *parent)
    : QWidget(parent),
      _previous(new IconButton(glyphs::chevronLeft, QStringLiteral("Mês anterior"), this)),
      _next(new IconButton(glyphs::chevronRight, QStringLiteral("Próximo mês"), this)),
      _title(new Label({}, &ui::TextTheme::titleSmall, &ui::ColorScheme::onSurface, this)),
      _selected(QDate::currentDate()),
      _month(firstOfMonth(_selected))
{
    setObjectName(QStringLiteral("datePickerCalendar"));
    setAccessibleName(QStringLiteral("Calendário"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held and the hovered day would not
    // follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setMinimumSize(7 * minimumDayWidth, headerHeight + weekdayRowHeight + dayRows * dayRowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _previous->setObjectName(QStringLiteral("previousMonth"));
    _next->setObjectName(QStringLiteral("nextMonth"));
    _title->setObjectName(QStringLiteral("calendarMonth"));
    _title->setAlignment(Qt::AlignCenter);
    connect(_previous, &QAbstractButton::clicked, this, [this] { showMonth(_month.addMonths(-1)); });
    connect(_next, &QAbstractButton::clicked, this, [this] { showMonth(_month.addMonths(1)); });
    refreshHeader();
}

void MonthCalendar::setRange(QDate first, QDate last)
{
    _first = first;
    _last = last;
    // Selecting the same date again pulls it into the new range and refreshes the arrows;
    // selectionChanged is emitted if the date had to move.
    setSelectedDate(_selected);
}

QDate MonthCalendar::clamped(QDate date) const
{
    if (_first.isValid() && date < _first) {
        return _first;
    }
    if (_last.isValid() && date > _last) {
        return _last;
    }
    return date;
}

bool MonthCalendar::canChoose(QDate date) const
{
    // The validity test is needed on its own: with no bounds set, clamped() returns an invalid
    // date unchanged and the comparison would hold.
    return date.isValid() && clamped(date) == date;
}

void MonthCalendar::setSelectedDate(QDate date)
{
    // An invalid date stands for the present selection.
    const QDate chosen = clamped(date.isValid() ? date : _selected);
    // Runs even when the selection stays the same, so the view comes back to its month after
    // browsing.
    showMonth(chosen);
    if (chosen != _selected) {
        _selected = chosen;
        update();
        setAccessibleDescription(headline(chosen));
        emit selectionChanged();
    }
}

void MonthCalendar::showMonth(QDate anyDayOfIt)
{
    // Clamping before taking the month lets the arrows pass a plain first of the month: with a
    // first day of 20 May, going back from June asks for 1 May, gets 20 May and shows May.
    const QDate month = firstOfMonth(clamped(anyDayOfIt));
    if (month != _month) {
        _month = month;
        // The hovered day belonged to the month just left.
        _hovered = {};
        update();
    }
    refreshHeader();
}

void MonthCalendar::refreshHeader()
{
    _title->setText(monthTitle(_month));
    // Month starts are compared, not days, so a month with only some days in range can still be
    // reached.
    _previous->setEnabled(!_first.isValid() || _month > firstOfMonth(_first));
    _next->setEnabled(!_last.isValid() || _month < firstOfMonth(_last));
}

QRect MonthCalendar::gridRect() const
{
    return {0, headerHeight + weekdayRowHeight, width(), dayRows * dayRowHeight};
}

QRect MonthCalendar::dayRect(QDate date) const
{
    if (!date.isValid() || firstOfMonth(date) != _month) {
        return {};
    }
    // With three blanks, day 15 is cell 3 + 15 - 1 = 17, which is row 2, column 3, counting from
    // 0.
    const int cell = leadingBlanks(_month) + date.day() - 1;
    const QRect grid = gridRect();
    const int left = grid.left() + grid.width() * (cell % 7) / 7;
    const int right = grid.left() + grid.width() * (cell % 7 + 1) / 7;
    return {left, grid.top() + (cell / 7) * dayRowHeight, right - left, dayRowHeight};
}

QDate MonthCalendar::dayAt(const QPoint &position) const
{
    const QRect grid = gridRect();
    if (!grid.contains(position) || grid.width() <= 0) {
        return {};
    }
    const int column = std::clamp((position.x() - grid.left()) * 7 / grid.width(), 0, 6);
    const int row = (position.y() - grid.top()) / dayRowHeight;
    // The reverse of dayRect(): row 2, column 3 with three blanks gives 14 + 3 - 3 + 1 = 15. Blank
    // cells give numbers below 1 or past the month's end and are turned away next.
    const int day = row * 7 + column - leadingBlanks(_month) + 1;
    if (day < 1 || day > _month.daysInMonth()) {
        return {};
    }
    return _month.addDays(day - 1);
}

void MonthCalendar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int button = 40;
    const int top = (headerHeight - button) / 2;
    // The child widgets are placed by hand, since there is no layout: an arrow at each end and the
    // title in what is left between them.
    _previous->setGeometry(0, top, button, button);
    _next->setGeometry(width() - button, top, button, button);
    _title->setGeometry(button, 0, std::max(0, width() - 2 * button), headerHeight);
}

void MonthCalendar::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    const ui::ColorScheme &c = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setFont(theme.text.bodySmall);
    painter.setPen(c.onSurfaceVariant);
    const QRect grid = gridRect();
    for (int column = 0; column < 7; ++column) {
        const int left = grid.width() * column / 7;
        const int right = grid.width() * (column + 1) / 7;
        painter.drawText(QRect(left, headerHeight, right - left, weekdayRowHeight), Qt::AlignCenter,
                         QString::fromLatin1(weekdayInitials[static_cast<size_t>(column)]));
    }

    const bool focusRing = hasFocus() && showsFocusRing(this);
    for (int day = 1; day <= _month.daysInMonth(); ++day) {
        const QDate date = _month.addDays(day - 1);
        const QRect cell = dayRect(date);
        // The circle is 4 px smaller than the cell's shorter side, so a cell 51 by 40 gets a
        // circle of 36.
        const qreal side = std::min(cell.width(), cell.height()) - 4;
        const QRectF circle(cell.center().x() - side / 2 + 0.5, cell.center().y() - side / 2 + 0.5, side, side);
        QPainterPath shape;
        shape.addEllipse(circle);
        const bool selected = date == _selected;
        const bool enabled = canChoose(date);
        QColor text = enabled ? c.onSurface : ui::withOpacity(c.onSurface, 0.38);
        if (selected) {
            painter.fillPath(shape, c.primary);
            text = c.onPrimary;
        } else if (enabled && date == _hovered) {
            paintStateLayer(painter, shape, c.onSurface, true, false, false);
        }
        // The keys move the selection itself, so the focus ring goes on the selected day and not
        // round the calendar.
        if (selected && focusRing) {
            paintFocusRing(painter, circle, side / 2, c.secondary);
        }
        QFont font = theme.text.bodyMedium;
        if (selected) {
            font.setWeight(QFont::DemiBold);
        }
        painter.setFont(font);
        painter.setPen(text);
        painter.drawText(circle, Qt::AlignCenter, QString::number(day));
    }
}

void MonthCalendar::mousePressEvent(QMouseEvent *event)
{
    const QDate date = dayAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && canChoose(date)) {
        setSelectedDate(date);
    }
    event->accept();
}

void MonthCalendar::mouseMoveEvent(QMouseEvent *event)
{
    const QDate date = dayAt(event->position().toPoint());
    if (date != _hovered) {
        _hovered = date;
        update();
    }
}

void MonthCalendar::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QDate date = dayAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && canChoose(date)) {
        // The date is selected before activated is emitted, because the dialog closes on that
        // signal and returns the last selection it heard of.
        setSelectedDate(date);
        emit activated(date);
    }
    event->accept();
}

void MonthCalendar::leaveEvent(QEvent *event)
{
    _hovered = {};
    update();
    QWidget::leaveEvent(event);
}

void MonthCalendar::keyPressEvent(QKeyEvent *event)
{
    QDate target;
    switch (event->key()) {
    case Qt::Key_Left:
        target = _selected.addDays(-1);
        break;
    case Qt::Key_Right:
        target = _selected.addDays(1);
        break;
    case Qt::Key_Up:
        target = _selected.addDays(-7);
        break;
    case Qt::Key_Down:
        target = _selected.addDays(7);
        break;
    case Qt::Key_PageUp:
        // addMonths() shortens the day where the month needs it, so 31 March goes to the last day
        // of February.
        target = _selected.addMonths(-1);
        break;
    case Qt::Key_PageDown:
        target = _selected.addMonths(1);
        break;
    case Qt::Key_Home:
        target = firstOfMonth(_selected);
        break;
    case Qt::Key_End:
        target = firstOfMonth(_selected).addDays(_selected.daysInMonth() - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit activated(_selected);
        event->accept();
        return;
    default:
        // Other keys go to the base class, which leaves them to the parent widgets.
        QWidget::keyPressEvent(event);
        return;
    }
    // A step past the range stops at its edge: with a last day of 10 June, Down from 8 June aims
    // at 15 June and lands on 10 June.
    setSelectedDate(target);
    event->accept();
}

// Gives the date chosen, or no value when the dialog ends without being accepted. The options are
// taken by value because the coroutine outlives the call that starts it.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, DatePickerOptions options)
{
    const QDate start = clampedStart(options);
    auto *frame = new DialogFrame;
    auto *help = new Label(options.helpText.isEmpty() ? QStringLiteral("Selecione a data") : options.helpText,
                           &ui::TextTheme::labelLarge, &ui::ColorScheme::onSurfaceVariant);
    auto *chosen = new Label(headline(start), &ui::TextTheme::headlineMedium);
    auto *calendar = new MonthCalendar;
    // The range goes in first, so the start date is checked against it; clampedStart() applied the
    // same bounds, so the headline and the calendar agree.
    calendar->setRange(options.first, options.last);
    calendar->setSelectedDate(start);
    frame->body()->addWidget(help);
    frame->body()->addWidget(chosen);
    frame->body()->addWidget(calendar);
    auto *cancel = new Button(QStringLiteral("Cancelar"), Button::Variant::text);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *ok = new Button(QStringLiteral("OK"), Button::Variant::text);
    ok->setObjectName(QStringLiteral("confirmButton"));
    frame->addAction(cancel);
    frame->addAction(ok);

    const QPointer<ModalOverlay> overlay = new DialogOverlay(overlayHost(context), frame, pickerMaximum);
    QObject::connect(calendar, &MonthCalendar::selectionChanged, chosen,
                     [chosen, calendar] { chosen->setText(headline(calendar->selectedDate())); });
    // With the overlay as the receiver, these connections end when it is destroyed.
    QObject::connect(calendar, &MonthCalendar::activated, overlay, [overlay] { overlay->finish(true); });
    QObject::connect(cancel, &QAbstractButton::clicked, overlay, [overlay] { overlay->finish(false); });
    QObject::connect(ok, &QAbstractButton::clicked, overlay, [overlay] { overlay->finish(true); });
    // The calendar goes with the overlay before this coroutine resumes; keep its choice apart.
    auto picked = std::make_shared<QDate>(start);
    // The signal tells only of changes, so pressing OK straight away returns the start date that
    // picked was created with.
    QObject::connect(calendar, &MonthCalendar::selectionChanged, calendar,
                     [picked, calendar] { *picked = calendar->selectedDate(); });
    overlay->open();
    // Puts the keyboard on the calendar, so the arrows and Enter work as soon as the dialog opens.
    calendar->setFocus();
    const bool accepted = co_await untilFinished(overlay);
    if (!accepted) {
        co_return std::nullopt;
    }
    co_return *picked;
}

}  // namespace vorlek::ui
