/*
 * Shares one hide flag with a whole widget subtree through a dynamic property on its root. attach
 * puts the object's pointer on the host, and of finds it again by walking up the parents.
 * setHidden changes the flag and announces it, while requestToggle emits a wish and leaves the
 * flag alone.
 */
#include "shared/display/hide_values_state.h"

#include <QVariant>
#include <QWidget>

namespace vorlek::ui {

namespace {

constexpr char stateProperty[] = "vorlekHideValuesState";

}  // namespace

HideValuesState::HideValuesState(QObject *parent) : QObject(parent) {}

void HideValuesState::setHidden(bool hidden)
{
    if (hidden != _hidden) {
        _hidden = hidden;
        emit hiddenChanged(hidden);
    }
}

void HideValuesState::requestToggle()
{
    emit toggleRequested(!_hidden);
}

void HideValuesState::attach(QWidget *host)
{
    host->setProperty(stateProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

HideValuesState *HideValuesState::of(const QWidget *widget)
{
    // The walk starts at the widget itself, so a host finds its own state, and the nearest
    // attached host wins over those further up.
    for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant value = w->property(stateProperty);
        if (value.isValid()) {
            return qobject_cast<HideValuesState *>(value.value<QObject *>());
        }
    }
    return nullptr;
}

}  // namespace vorlek::ui
