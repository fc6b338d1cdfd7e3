/*
 * Turns Return and the keypad's Enter into click() through an event filter owned by the button.
 */
#include "shared/ui/button_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace vorlek::ui {

namespace {

// Lives as a child of its button, so it goes with it.
class EnterClicks final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto *key = static_cast<const QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Keypad Enter carries KeypadModifier, so that bit is ignored; with Shift, Ctrl or the
        // like the key passes on.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return false;
        }
        // Repeats are swallowed without a click.
        if (!key->isAutoRepeat()) {
            static_cast<QAbstractButton *>(watched)->click();
        }
        return true;
    }
};

}  // namespace

void clickOnEnter(QAbstractButton &button)
{
    button.installEventFilter(new EnterClicks(&button));
}

}  // namespace vorlek::ui
