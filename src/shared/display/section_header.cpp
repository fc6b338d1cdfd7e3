/*
 * Lays out one row in which the title takes the spare width and an optional button sits at its
 * natural size at the end.
 */
#include "shared/display/section_header.h"

#include "shared/ui/button.h"
#include "shared/ui/label.h"

#include <QHBoxLayout>

namespace vorlek::ui {

SectionHeader::SectionHeader(const QString &title, const QString &actionLabel, std::function<void()> action,
                             QWidget *parent)
    : QWidget(parent), _title(new Label(title, &ui::TextTheme::titleMedium))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 8, 0, 4);
    _title->setFontRole(&ui::TextTheme::titleMedium, 600);
    _title->setElided(true);
    row->addWidget(_title, 1);
    if (!actionLabel.isEmpty()) {
        _action = new Button(actionLabel, Button::Variant::text);
        row->addWidget(_action);
        // An empty `std::function` throws when called, so it is never connected; the button still
        // shows, and a click does nothing here.
        if (action) {
            connect(_action, &QAbstractButton::clicked, this, std::move(action));
        }
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

}  // namespace vorlek::ui
