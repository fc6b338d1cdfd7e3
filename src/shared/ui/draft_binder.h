#pragma once

#include "shared/ui/cents_field.h"
#include "shared/ui/check_box.h"
#include "shared/ui/date_field.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/switch.h"
#include "shared/ui/text_field.h"

#include <QDate>
#include <QLineEdit>

#include <functional>
#include <memory>

namespace vorlek::ui {

// Ties the fields of a form to the members of its draft: each field starts from its member and
// every edit of the user writes the member back, so the form's submit reads one plain value.
// The draft is shared with the connections, which end with their fields.
template<typename Draft>
class DraftBinder {
public:
    explicit DraftBinder(std::shared_ptr<Draft> draft = std::make_shared<Draft>()) : _draft(std::move(draft)) {}

    Draft &draft() const { return *_draft; }
    std::shared_ptr<Draft> shared() const { return _draft; }
    // Runs after every edit the binder wrote (to recompute what depends on the draft).
    void onEdited(std::function<void()> edited) { *_edited = std::move(edited); }

    void text(TextField *field, QString Draft::*member) const
    {
        field->setText((*_draft).*member);
        QObject::connect(field, &TextField::textChanged, field, [draft = _draft, member, edited = _edited](const QString &text) {
            (*draft).*member = text;
            notify(edited);
        });
    }

    // The amount as its magnitude in cents; the sign, where a form has one, is a member of its own.
    void cents(CentsField *field, qint64 Draft::*member) const
    {
        field->setCents((*_draft).*member);
        QObject::connect(field, &CentsField::centsEdited, field, [draft = _draft, member, edited = _edited](qint64 cents) {
            (*draft).*member = cents;
            notify(edited);
        });
    }

    // A choice among the drop-down's items, whose values hold `Value`s.
    template<typename Value>
    void choice(DropDown *field, Value Draft::*member) const
    {
        field->setCurrentValue(QVariant::fromValue((*_draft).*member));
        QObject::connect(field, &DropDown::activated, field,
                         [draft = _draft, member, edited = _edited](int, const QVariant &value) {
                             (*draft).*member = value.value<Value>();
                             notify(edited);
                         });
    }

    void date(DateField *field, QDate Draft::*member) const
    {
        field->setDate((*_draft).*member);
        QObject::connect(field, &DateField::dateEdited, field, [draft = _draft, member, edited = _edited](QDate date) {
            (*draft).*member = date;
            notify(edited);
        });
    }

    // A business date kept as its ISO text ("yyyy-MM-dd").
    void date(DateField *field, QString Draft::*member) const
    {
        field->setDate(QDate::fromString((*_draft).*member, Qt::ISODate));
        QObject::connect(field, &DateField::dateEdited, field, [draft = _draft, member, edited = _edited](QDate date) {
            (*draft).*member = date.toString(Qt::ISODate);
            notify(edited);
        });
    }

    void toggle(SwitchTile *field, bool Draft::*member) const
    {
        field->setChecked((*_draft).*member);
        QObject::connect(field, &SwitchTile::toggled, field, [draft = _draft, member, edited = _edited](bool on) {
            (*draft).*member = on;
            notify(edited);
        });
    }

    void toggle(CheckRow *field, bool Draft::*member) const
    {
        field->setChecked((*_draft).*member);
        QObject::connect(field, &CheckRow::toggled, field, [draft = _draft, member, edited = _edited](bool on) {
            (*draft).*member = on;
            notify(edited);
        });
    }

private:
    static void notify(const std::shared_ptr<std::function<void()>> &edited)
    {
        if (*edited) {
            (*edited)();
        }
    }

    std::shared_ptr<Draft> _draft;
    std::shared_ptr<std::function<void()>> _edited = std::make_shared<std::function<void()>>();
};

}  // namespace vorlek::ui
