#pragma once

#include "shared/ui/accessibility.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace vorlek::test {

// What assistive tools would read for a control of `scope` that fails them: every control the
// keyboard reaches needs a name a person understands, neither empty, nor a stored key such as
// "bank", nor a pictogram's code point, nor the name of a control beside it (the colours of a
// picker); no other object may read as a pictogram either.
inline QStringList unreadableNames(const QWidget &scope)
{
    static const QRegularExpression storedKey(QStringLiteral("^[a-z_]+$"));
    const auto hasGlyph = [](const QString &text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF; });
    };
    QStringList unreadable;
    QSet<std::pair<const QObject *, QString>> namesBySide;
    for (QWidget *widget : scope.findChildren<QWidget *>()) {
        QAccessibleInterface *iface = widget->isVisible() ? QAccessible::queryAccessibleInterface(widget) : nullptr;
        if (iface == nullptr) {
            continue;
        }
        const auto readable = [&](const QString &name) { return !name.trimmed().isEmpty() && !storedKey.match(name).hasMatch(); };
        const auto note = [&](const QString &name) {
            unreadable.append(QStringLiteral("%1 \"%2\": \"%3\"")
                                  .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), name));
        };
        const QString name = iface->text(QAccessible::Name);
        const bool control = (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->focusProxy() == nullptr;
        if (const auto *choices = dynamic_cast<ui::AccessibleChoices *>(widget); choices != nullptr && control) {
            // The keyboard lands on one of the choices, the last children, and each speaks for itself.
            for (int i = iface->childCount() - choices->accessibleChoiceCount(); i < iface->childCount(); ++i) {
                const QString choice = iface->child(i)->text(QAccessible::Name);
                if (!readable(choice) || hasGlyph(choice)) {
                    note(choice);
                }
            }
        } else if (hasGlyph(name) || (control && !readable(name))) {
            note(name);
        } else if (control && widget->isEnabled()) {
            const std::pair<const QObject *, QString> beside{widget->parent(), name};
            if (namesBySide.contains(beside)) {
                note(name);
            }
            namesBySide.insert(beside);
        }
    }
    return unreadable;
}

}  // namespace vorlek::test
