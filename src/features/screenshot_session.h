#pragma once

#include "app/pages/app_context.h"
#include "shared/ui/button.h"

#include <QCoroTask>
#include <QDir>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

namespace vorlek::features {

// The window the screenshot command drives at one size and theme, and where its shots go. A
// feature's screenshot states (`ScreenshotState`, declared beside its routes) act on it.
class ScreenshotSession {
public:
    struct Setup {
        QDir out;
        QSize size;
        bool dark = false;
        QString pin;             // the generated profile's
        QString backupFile;      // a backup of the generated profile
        QString backupPassword;  // and its password
    };

    ScreenshotSession(QWidget &root, Setup setup);

    QWidget &root() const { return _root; }
    const Setup &setup() const { return _setup; }

    // Saves the settled window as the shot `name` ("/cards/detail"); 1 when it cannot, else 0.
    QCoro::Task<int> save(QString name);
    // Saves one widget alone as the shot `name`.
    int saveWidget(QWidget &widget, const QString &name) const;

    // The shell's own navigation to `location`, as a tap on its destination.
    void navigate(const QString &location);
    // The context of the open profile's shell; none before it opens.
    app::AppContext *context() const;

    // Clicks the enabled button showing `text` once it appears; false when it never does.
    QCoro::Task<bool> press(QString text);
    // Answers the open system file dialog with `path`, as typed into its name field.
    QCoro::Task<bool> chooseInFileDialog(QString path);
    // Types the backup's password into the open password dialog and continues.
    QCoro::Task<bool> typeBackupPassword();
    // Dismisses the open form or sheet with Escape, the way a person does.
    QCoro::Task<void> dismissForm();
    // Closes every dialog and sheet and lets the window settle.
    QCoro::Task<void> dismissAll();

private:
    QString filePath(const QString &name) const;
    // Until the open profile's worker has no job left, within ten seconds.
    QCoro::Task<void> untilReadsLand();

    QWidget &_root;
    Setup _setup;
};

// When a state is shot: on a fresh run's welcome page, on the lock page before the generated
// profile opens, on the open profile's pages, then in the flows over them.
enum class ScreenshotStage { firstRun, locked, pages, flows };

// Shots of one feature's screens in one stage. Each leaves the window as it found it, so states
// run in any order; it returns the count of shots that failed.
struct ScreenshotState {
    ScreenshotStage stage;
    std::function<QCoro::Task<int>(ScreenshotSession &)> shoot;
};

// The page at `location`, reached from the shell, shot as it shows.
ScreenshotState pageShot(QString location);

template<typename Widget>
Widget *visible(QWidget &root)
{
    for (Widget *widget : root.findChildren<Widget *>()) {
        if (widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

template<typename Widget>
Widget *visibleNamed(QWidget &root, const QString &name)
{
    for (Widget *widget : root.findChildren<Widget *>(name)) {
        if (widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// Turns the event loop until the condition holds (at most about ten seconds).
QCoro::Task<bool> waitFor(std::function<bool()> condition);
// Lets animations and deferred layouts finish.
QCoro::Task<void> settleFrames();

ui::Button *enabledButton(QWidget &root, const QString &text);
// Clicks the first shown button (of any kind, a floating one too) reading `text`; false when none.
bool clickShownButton(QWidget &root, const QString &text);
void typePin(QWidget &pad, const QString &digits);
void pressKey(QWidget &target, Qt::Key key);
// Scrolls the open form so that `field` sits near the top of its surface.
void scrollFormTo(QWidget &field);

}  // namespace vorlek::features
