/*
 * Drives the widgets of a running window to bring up a screen, then writes it as a PNG. A state
 * navigates or clicks, and save waits for the frames and the database worker before it grabs the
 * root. The waits are coroutines, so the event loop keeps turning and the window can load and
 * paint meanwhile. Widgets are looked up when needed by type, visibility, text or object name,
 * which ties the helpers to the labels on screen.
 */
#include "features/screenshot_session.h"

#include "app/providers/database_provider.h"
#include "app/shell/app_shell.h"
#include "shared/display/money_text.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/text_field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoroTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>

namespace vorlek::features {

namespace {

// Amounts that count up to their figure over 600 ms, shown at their figure: a shot taken while
// one runs would show a number the data never held.
void finishAmountAnimations(QWidget &root)
{
    for (ui::AnimatedMoney *money : root.findChildren<ui::AnimatedMoney *>()) {
        QVariantAnimation *animation = money->animation();
        if (animation->state() == QAbstractAnimation::Running) {
            animation->setCurrentTime(animation->duration());
        }
    }
}

// "/cards/detail" at 400 by 800 in the light theme becomes "cards_detail-400x800-light.png". The
// first character is dropped unseen, so a route must start with a slash; "/" alone would leave no
// name.
QString fileName(const QString &route, QSize size, bool dark)
{
    QString name = route == QLatin1String("/") ? QStringLiteral("root") : route.mid(1);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("%1-%2x%3-%4.png").arg(name).arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light");
}

// Takes the location by value, so the coroutine's frame owns the text while it is suspended.
QCoro::Task<int> shootPage(ScreenshotSession &shots, QString location)
{
    shots.navigate(location);
    co_return co_await shots.save(location);
}

}  // namespace

// The root is kept as a reference and must outlive the session.
ScreenshotSession::ScreenshotSession(QWidget &root, Setup setup) : _root(root), _setup(std::move(setup)) {}

QCoro::Task<int> ScreenshotSession::save(QString name)
{
    // The order matters: settling gives the page time to queue its reads, which the next wait can
    // then see, and data that has just landed may start the amount animations that are ended last.
    co_await settleFrames();
    co_await untilReadsLand();
    finishAmountAnimations(_root);
    const QString path = filePath(name);
    if (!_root.grab().save(path)) {
        QTextStream(stderr) << "Não foi possível gravar " << path << Qt::endl;
        co_return 1;
    }
    QTextStream(stdout) << path << Qt::endl;
    co_return 0;
}

// Grabs at once, without the waits of save, so the widget must have settled before the call.
int ScreenshotSession::saveWidget(QWidget &widget, const QString &name) const
{
    return widget.grab().save(filePath(name)) ? 0 : 1;
}

QString ScreenshotSession::filePath(const QString &name) const
{
    return _setup.out.filePath(fileName(name, _setup.size, _setup.dark));
}

void ScreenshotSession::navigate(const QString &location)
{
    // The method is found by name at run time: a changed name or argument type in the shell would
    // still compile here.
    QMetaObject::invokeMethod(visible<app::AppShell>(_root), "navigateRequested", Q_ARG(QString, location));
}

// On a busy machine a screen's reads can outlast the settling frames: the shot waits for the open
// profile's worker to run dry, and for what it read to be rendered.
QCoro::Task<void> ScreenshotSession::untilReadsLand()
{
    // Shared ownership keeps the database alive across the sleeps below, even if the profile
    // closes meanwhile.
    std::shared_ptr<AppDatabase> database;
    if (app::AppContext *shown = context()) {
        try {
            database = shown->container.read(app::databaseProvider);
        } catch (...) {
            // No profile is open: nothing to wait for.
        }
    }
    bool waited = false;
    // 200 rounds of 50 ms make the ten seconds. After that the shot is taken even with work still
    // queued.
    for (int round = 0; database && round < 200 && database->hasQueuedWork(); ++round) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        waited = true;
    }
    if (waited) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(150));
    }
}

app::AppContext *ScreenshotSession::context() const
{
    return app::contextOf(visible<app::AppShell>(_root));
}

QCoro::Task<bool> ScreenshotSession::press(QString text)
{
    QWidget *root = &_root;
    if (!co_await waitFor([root, text] { return enabledButton(*root, text) != nullptr; })) {
        co_return false;
    }
    // Looked up again because waitFor tells whether a button was found, not which one.
    enabledButton(*root, text)->click();
    co_return true;
}

QCoro::Task<bool> ScreenshotSession::chooseInFileDialog(QString path)
{
    QWidget *root = &_root;
    const auto open = [root]() -> QFileDialog * {
        // Searched from the top-level window, so a dialog parented above the root is found too.
        for (QFileDialog *dialog : root->window()->findChildren<QFileDialog *>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    };
    if (!co_await waitFor([open] { return open() != nullptr; })) {
        co_return false;
    }
    QFileDialog *dialog = open();
    // The name Qt gives the field in its own file dialog; a native dialog has no such child, and
    // the answer is then false.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) {
        co_return false;
    }
    name->setText(path);
    // accept() is protected in QFileDialog but public in QDialog. Being virtual, it still runs the
    // file dialog's version.
    static_cast<QDialog *>(dialog)->accept();
    co_return true;
}

QCoro::Task<bool> ScreenshotSession::typeBackupPassword()
{
    QWidget *root = &_root;
    const auto field = [root] { return visibleNamed<ui::TextField>(*root, QStringLiteral("passwordField")); };
    if (!co_await waitFor([field] { return field() != nullptr; })) {
        co_return false;
    }
    field()->lineEdit()->insert(_setup.backupPassword);
    // press waits for the button to be enabled, which leaves time for the dialog to react to the
    // text.
    co_return co_await press(QStringLiteral("Continuar"));
}

QCoro::Task<void> ScreenshotSession::dismissForm()
{
    if (auto *form = visible<ui::FormPanel>(_root)) {
        // sendEvent delivers before it returns, so the event can live on the stack.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form, &escape);
    }
    co_await settleFrames();
}

QCoro::Task<void> ScreenshotSession::dismissAll()
{
    ui::dismissOverlays(_root.window());
    co_await settleFrames();
}

ScreenshotState pageShot(QString location)
{
    // The lambda is no coroutine itself: it passes a copy of the location to shootPage, so the
    // task does not depend on the lambda's lifetime.
    return {ScreenshotStage::pages, [location](ScreenshotSession &shots) { return shootPage(shots, location); }};
}

// A condition that already holds returns without sleeping. It is evaluated once more at the end,
// so it must be free of side effects.
QCoro::Task<bool> waitFor(std::function<bool()> condition)
{
    for (int round = 0; round < 100 && !condition(); ++round) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    }
    co_return condition();
}

QCoro::Task<void> settleFrames()
{
    // Shorter than the 600 ms the amounts take to count up, which is why save ends those itself.
    co_await QCoro::sleepFor(std::chrono::milliseconds(400));
}

ui::Button *enabledButton(QWidget &root, const QString &text)
{
    for (ui::Button *button : root.findChildren<ui::Button *>()) {
        if (button->text() == text && button->isVisible() && button->isEnabled()) {
            return button;
        }
    }
    return nullptr;
}

bool clickShownButton(QWidget &root, const QString &text)
{
    for (QAbstractButton *button : root.findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->text() == text) {
            button->click();
            return true;
        }
    }
    return false;
}

void typePin(QWidget &pad, const QString &digits)
{
    // A pad that delegates its focus gets the keys where real typing would arrive.
    QWidget *target = pad.focusProxy() != nullptr ? pad.focusProxy() : &pad;
    for (const QChar digit : digits) {
        // Qt's digit keys are consecutive, so 7 becomes Key_0 + 7. digitValue is -1 for other
        // characters, so the text must hold digits alone.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(), Qt::NoModifier, QString(digit));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_0 + digit.digitValue(), Qt::NoModifier, QString(digit));
        QApplication::sendEvent(target, &release);
    }
}

void pressKey(QWidget &target, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
}

void scrollFormTo(QWidget &field)
{
    for (QWidget *above = field.parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(above)) {
            // Leaves 96 pixels above the field: one at y 300 scrolls to 204. For a field at y 50
            // the scroll bar clamps -46 to its minimum.
            scroll->verticalScrollBar()->setValue(field.mapTo(scroll->widget(), QPoint(0, 0)).y() - 96);
            return;
        }
    }
}

}  // namespace vorlek::features
