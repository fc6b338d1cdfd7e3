#include "shared/ui/date_picker.h"

#include "shared/ui/button.h"
#include "shared/ui/dialog_frame.h"
#include "shared/ui/label.h"
#include "shared/ui/modal_overlay.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <memory>

namespace vorlek::ui {

namespace {

constexpr QSize pickerMaximum{360, 560};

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
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(date, QStringLiteral("ddd, d 'de' MMM"));
}

QCalendarWidget *makeCalendar(const DatePickerOptions &options, const QDate &start)
{
    auto *calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    calendar->setGridVisible(false);
    if (options.first.isValid()) {
        calendar->setMinimumDate(options.first);
    }
    if (options.last.isValid()) {
        calendar->setMaximumDate(options.last);
    }
    calendar->setSelectedDate(start);
    QTextCharFormat weekend;
    weekend.setForeground(calendar->palette().color(QPalette::WindowText));
    calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    return calendar;
}

}  // namespace

QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, DatePickerOptions options)
{
    const QDate start = clampedStart(options);
    auto *frame = new DialogFrame;
    auto *help = new Label(options.helpText.isEmpty() ? QStringLiteral("Selecione a data") : options.helpText,
                           &app::TextTheme::labelLarge, &app::ColorScheme::onSurfaceVariant);
    auto *chosen = new Label(headline(start), &app::TextTheme::headlineMedium);
    QCalendarWidget *calendar = makeCalendar(options, start);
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
    QObject::connect(calendar, &QCalendarWidget::selectionChanged, chosen,
                     [chosen, calendar] { chosen->setText(headline(calendar->selectedDate())); });
    QObject::connect(calendar, &QCalendarWidget::activated, overlay, [overlay] { overlay->finish(true); });
    QObject::connect(cancel, &QAbstractButton::clicked, overlay, [overlay] { overlay->finish(false); });
    QObject::connect(ok, &QAbstractButton::clicked, overlay, [overlay] { overlay->finish(true); });
    // The calendar goes with the overlay before this coroutine resumes; keep its choice apart.
    auto picked = std::make_shared<QDate>(start);
    QObject::connect(calendar, &QCalendarWidget::selectionChanged, calendar,
                     [picked, calendar] { *picked = calendar->selectedDate(); });
    overlay->open();
    calendar->setFocus();
    const bool accepted = co_await untilFinished(overlay);
    if (!accepted) {
        co_return std::nullopt;
    }
    co_return *picked;
}

}  // namespace vorlek::ui
