/*
 * Stores the context's address as a dynamic property of a widget and finds it again by climbing
 * the parents. The holder does not own the context, which must outlive each use of the pointer.
 */
#include "app/pages/app_context.h"

#include <QVariant>
#include <QWidget>

namespace vorlek::app {

namespace {

constexpr char contextProperty[] = "vorlekAppContext";

}  // namespace

void holdContext(QWidget &holder, AppContext &context)
{
    holder.setProperty(contextProperty, QVariant::fromValue(static_cast<void *>(&context)));
}

AppContext *contextOf(const QWidget *widget)
{
    for (const QWidget *at = widget; at != nullptr; at = at->parentWidget()) {
        const QVariant held = at->property(contextProperty);
        // An unset property reads as an invalid QVariant, so the climb goes on.
        if (held.isValid()) {
            return static_cast<AppContext *>(held.value<void *>());
        }
    }
    return nullptr;
}

}  // namespace vorlek::app
