// The screen walk: the real application root over fakes of the platform, with a real session,
// driven over every route the features register as a person would drive it (window sizes,
// themes, locking, every form and menu the screens reach, lists at every height, a random
// walk), while the guards watch the event loop, the layouts and the warnings.
//
// VORLEK_WALK_SEED replays a run (every failure names its seed); VORLEK_WALK_SECONDS sets the
// random walk's time per screen; VORLEK_WALK_ROUTE walks only the routes whose pattern starts so;
// VORLEK_WALK_TRACE prints every step as it starts.

#include "walk_checks.h"
#include "walk_guards.h"

#include "household_generator.h"

#include "support/coro.h"
#include "support/form_checks.h"
#include "support/temp_folder.h"

#include "app/app_root.h"
#include "app/pages/app_context.h"
#include "app/providers/database_provider.h"
#include "app/providers/run_providers.h"
#include "app/providers/settings_providers.h"
#include "app/router/routes.h"
#include "app/session/session_controller.h"
#include "app/shell/app_shell.h"
#include "data/repositories/settings_repository.h"
#include "data/vault/native_vault.h"
#include "data/vault/profile_registry.h"
#include "features/app_features.h"
#include "features/lock/lock_page.h"
#include "features/onboarding/onboarding_page.h"
#include "platform/fake/device_auth_fake.h"
#include "platform/fake/fixed_app_support_folder.h"
#include "platform/fake/memory_protected_store.h"
#include "platform/fake/notifications_fake.h"
#include "platform/fake/system_theme_fake.h"
#include "shared/display/row_list_model.h"
#include "shared/display/row_list_view.h"
#include "shared/pin_pad/pin_pad.h"
#include "shared/ui/button.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/navigation.h"
#include "shared/ui/page_scaffold.h"
#include "shared/ui/tab_bar.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <iostream>
#include <map>
#include <random>

using namespace vorlek;
using namespace std::chrono_literals;

namespace {

class TestHost final : public engine::EngineHost {
public:
    engine::MessageChannels &channels() override { return _channels; }
    QString dataFolder() const override { return {}; }
    QStringList entryArguments() const override { return {}; }

private:
    engine::MessageChannels _channels;
};

const QString pin = QStringLiteral("482915");
const QList<QSize> windowSizes{{400, 800}, {720, 600}, {1280, 720}};

quint64 walkSeed()
{
    bool ok = false;
    const quint64 seed = qEnvironmentVariable("VORLEK_WALK_SEED").toULongLong(&ok);
    return ok ? seed : 20251217;
}

std::chrono::milliseconds monkeyTime()
{
    bool ok = false;
    const double seconds = qEnvironmentVariable("VORLEK_WALK_SECONDS").toDouble(&ok);
    return std::chrono::milliseconds(static_cast<qint64>((ok ? seconds : 1.0) * 1000));
}

// How deep the walk goes into one profile.
struct ProfileKind {
    const char *name;
    qint64 transactions;  // below zero: a profile as the wizard leaves it
    QList<QSize> formSizes;  // where lists are swept and every form is opened; the others show the screen only
    double monkeyShare;      // of the random walk's time per screen
    bool nestedForms;        // whether what the forms' own controls open is opened too
};

void PrintTo(const ProfileKind &kind, std::ostream *out)
{
    *out << kind.name;
}

// The controls whose action would end the walk itself. Locking has its own step, and a deleted
// profile, or a new one started in its place, leaves nothing to walk.
bool endsTheWalk(const QWidget *widget)
{
    static const QStringList names{QStringLiteral("Excluir este perfil"), QStringLiteral("Novo perfil"),
                                   QStringLiteral("Bloquear"), QStringLiteral("Bloquear agora")};
    for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        // The lock screen offers a new profile and erasing this one; the walk only unlocks it.
        if (qobject_cast<const features::LockPage *>(w) != nullptr) {
            return true;
        }
        QString name = w->accessibleName();
        if (const auto *tile = qobject_cast<const ui::ListTile *>(w)) {
            name = tile->title();
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(w); button != nullptr && name.isEmpty()) {
            name = button->text();
        }
        if (names.contains(name) || w->objectName() == QStringLiteral("lockButton") ||
            w->objectName() == QStringLiteral("lockRow")) {
            return true;
        }
    }
    return false;
}

QString nameOf(const QWidget *widget)
{
    if (const auto *tile = qobject_cast<const ui::ListTile *>(widget)) {
        return tile->title();
    }
    if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(widget))) {
        if (const QString name = iface->text(QAccessible::Name); !name.isEmpty()) {
            return name;
        }
    }
    return QString::fromLatin1(widget->metaObject()->className());
}

// Something on a screen that a click opens or does: a kit button, a clickable row or card, or
// the first row of a painted list.
struct Opener {
    QPointer<QWidget> widget;
    int row = -1;
    QString name;
};

bool insideNavigation(const QWidget *widget)
{
    for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<const ui::NavigationBase *>(w) != nullptr) {
            return true;
        }
    }
    return false;
}

bool hasClickedSignal(const QWidget *widget)
{
    return widget->metaObject()->indexOfSignal("clicked()") >= 0;
}

int firstActivatableRow(const ui::RowListView &view)
{
    const auto *model = qobject_cast<const ui::RowListModel *>(view.model());
    if (model == nullptr) {
        return -1;
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        if (!model->rows().at(row).heading) {
            return row;
        }
    }
    return -1;
}

QList<Opener> openersOf(QWidget &scope)
{
    QList<Opener> openers;
    for (QWidget *widget : scope.findChildren<QWidget *>()) {
        if (!widget->isVisible() || !widget->isEnabled() || insideNavigation(widget) || endsTheWalk(widget)) {
            continue;
        }
        if (auto *list = qobject_cast<ui::RowListView *>(widget)) {
            if (const int row = firstActivatableRow(*list); row >= 0) {
                openers.append({list, row, QStringLiteral("a row of ") + nameOf(list)});
            }
            continue;
        }
        const auto *tile = qobject_cast<const ui::ListTile *>(widget);
        if ((tile != nullptr && !tile->isClickable()) || !hasClickedSignal(widget)) {
            continue;
        }
        openers.append({widget, -1, nameOf(widget)});
    }
    return openers;
}

void activate(const Opener &opener)
{
    if (opener.widget == nullptr) {
        return;
    }
    if (auto *list = qobject_cast<ui::RowListView *>(opener.widget.data())) {
        const QModelIndex index = list->model()->index(opener.row, 0);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    } else if (auto *button = qobject_cast<QAbstractButton *>(opener.widget.data())) {
        button->click();
    } else {
        QTest::mouseClick(opener.widget, Qt::LeftButton, {}, opener.widget->rect().center());
    }
}

QMenu *shownMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

template<typename Page>
Page *shown(QWidget &root)
{
    for (Page *page : root.findChildren<Page *>()) {
        if (page->isVisible()) {
            return page;
        }
    }
    return nullptr;
}

// The widgets of a kind under `scope`, guarded: a step on one may re-render the screen and delete
// the others before the loop reaches them.
template<typename Widget>
QList<QPointer<Widget>> guardedChildren(QWidget *scope)
{
    QList<QPointer<Widget>> guarded;
    if (scope != nullptr) {
        for (Widget *widget : scope->findChildren<Widget *>()) {
            guarded.append(widget);
        }
    }
    return guarded;
}

// Rows that fill a list to `count`, taken in turn from the rows it had, each with an id of its own.
ui::ListRows rowsUpTo(const ui::ListRows &model, int count)
{
    ui::ListRows rows;
    for (int i = 0; i < count; ++i) {
        ui::ListRow row = model.at(i % model.size());
        row.id += QStringLiteral("#walk-%1").arg(i);
        rows.append(row);
    }
    return rows;
}

// Cancels the system's file dialogs as soon as they show: the walk chooses no file, and a dialog
// left open would take the keyboard from every step after it.
class FileDialogCanceller : public QObject {
public:
    FileDialogCanceller() { QCoreApplication::instance()->installEventFilter(this); }
    ~FileDialogCanceller() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<QFileDialog *>(watched)) {
                // As a window manager would, the window below gets the activation back.
                const QPointer<QWidget> below = dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
                QMetaObject::invokeMethod(dialog, [dialog, below] {
                    dialog->reject();
                    if (below != nullptr) {
                        below->activateWindow();
                    }
                }, Qt::QueuedConnection);
            }
        }
        return false;
    }
};

class ScreenWalk : public ::testing::TestWithParam<ProfileKind> {
protected:
    ScreenWalk() : trail(walkSeed()), random(walkSeed()) {}

    // A profile made as the wizard would, by a session of an earlier run over the same files,
    // then filled with a generated household.
    void createProfile(qint64 transactions)
    {
        VaultContext context{store, std::make_shared<FixedAppSupportFolder>(folder.path()), clock};
        app::SessionServices services;
        services.createVault = [context](const QString &id) { return std::shared_ptr<Vault>(createPlatformVault(id, context)); };
        services.registry = std::shared_ptr<ProfileRegistry>(createPlatformRegistry(context));
        services.deviceAuth = std::make_shared<platform::FakeDeviceAuth>();
        services.clock = clock;
        app::SessionController session(std::move(services));
        test::run(session.init());
        app::OnboardingData data;
        data.userName = QStringLiteral("Ana");
        data.pin = pin;
        data.accountName = QStringLiteral("Carteira");
        data.accountIcon = QStringLiteral("wallet");
        // Every module on: a screen of a module that is off shows only where to turn it on, and
        // its forms would go unwalked.
        data.modules = {AppModule::bills, AppModule::cards, AppModule::goals, AppModule::budget};
        test::run(session.completeOnboarding(data));
        if (transactions >= 0) {
            test::run(dev::generateHousehold(*session.database(), walkSeed(), QDate::currentDate(), transactions));
        }
        test::run(session.lock());
    }

    void startRoot()
    {
        app::RootPlatform platform;
        platform.clock = clock;
        platform.folder = std::make_shared<FixedAppSupportFolder>(folder.path());
        platform.store = store;
        platform.deviceAuth = std::make_shared<platform::FakeDeviceAuth>();
        platform.notifications = std::make_shared<platform::FakeNotifications>();
        auto theme = std::make_unique<platform::FakeSystemTheme>();
        systemTheme = theme.get();
        platform.systemTheme = std::move(theme);
        root = app::createAppRoot(host, features::appFeatures(), std::move(platform));
        root->resize(1280, 720);
        root->show();
        test::activate(*root);
    }

    // --- reporting

    void report(const QStringList &faults)
    {
        for (const QString &fault : faults) {
            // A fault that stays is told once, at the first step it showed in.
            if (!reported.contains(fault)) {
                reported.insert(fault);
                ADD_FAILURE() << fault.toStdString() << "\n  at " << trail.text().toStdString();
            }
        }
    }

    // Ends a step: the screen comes to rest, and what the guards saw is told.
    void rest(const QString &step)
    {
        trail.setStep(step);
        if (!layout.settle()) {
            report({QStringLiteral("the layout does not settle")});
        }
        noteRoute();
        report(watchdog->take());
        report(warnings->take());
    }

    void checkScreen(const QString &step)
    {
        rest(step);
        report(walk::widgetsWiderThanWindow(*root));
        report(walk::unreadableControls(*root));
    }

    void noteRoute()
    {
        if (router != nullptr) {
            if (const auto match = router->routes().match(router->location())) {
                visited.insert(QString::fromLatin1(match->id.name.data(), qsizetype(match->id.name.size())));
            }
        }
    }

    // --- session

    bool waitFor(const std::function<bool()> &condition, int ms = 20000)
    {
        return QTest::qWaitFor(condition, ms);
    }

    QStringList screenTexts()
    {
        QStringList texts;
        for (const QLabel *label : root->findChildren<QLabel *>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                texts << label->text();
            }
        }
        return texts;
    }

    bool locked() { return shown<features::LockPage>(*root) != nullptr; }

    void unlock()
    {
        trail.setStep(QStringLiteral("unlock"));
        ASSERT_TRUE(waitFor([&] { return shown<ui::PinPad>(*root) != nullptr && shown<ui::PinPad>(*root)->isEnabled(); }))
            << trail.text().toStdString();
        ui::PinPad *pad = shown<ui::PinPad>(*root);
        QTest::keyClicks(pad->focusProxy() != nullptr ? pad->focusProxy() : pad, pin);
        ASSERT_TRUE(waitFor([&] { return shown<app::AppShell>(*root) != nullptr; }))
            << trail.text().toStdString() << "\n  the screen shows: " << screenTexts().join(u'|').toStdString();
        app::AppContext *context = app::contextOf(shown<app::AppShell>(*root));
        ASSERT_NE(context, nullptr);
        container = &context->container;
        router = &context->router;
        rest(QStringLiteral("unlocked"));
    }

    // Locks as the lock button does, and checks that the profile let go of everything.
    void lockAndCheck(const QString &step)
    {
        trail.setStep(step);
        const std::weak_ptr<AppDatabase> database = container->read(app::sessionProvider)->database();
        test::run(container->read(app::sessionProvider)->lock());
        ASSERT_TRUE(waitFor([&] { return locked(); })) << trail.text().toStdString();
        checkScreen(step);
        report(walk::leftoversAfterLock(*root));
        if (!waitFor([&] { return database.expired(); }, 5000)) {
            report({QStringLiteral("the closed profile's database is still held after locking")});
        }
    }

    void setProfileTheme(ThemePreference theme)
    {
        test::run(container->read(app::settingsRepoProvider)->set(settings::theme, theme));
    }

    // Back to `location` with nothing open over it, whatever the last step left.
    void recover(const QString &location)
    {
        // Menus and the drop-downs' lists.
        for (int i = 0; i < 5 && QApplication::activePopupWidget() != nullptr; ++i) {
            QApplication::activePopupWidget()->close();
        }
        closeStrayWindows();
        ui::dismissOverlays(root.get());
        layout.settle();
        if (locked()) {
            unlock();
        }
        if (router != nullptr && router->location() != location) {
            router->go(location);
        }
        // A closed popup or file dialog gives the activation back only where a window manager
        // does; the offscreen platform has none.
        if (QApplication::activeWindow() != root.get()) {
            root->activateWindow();
            (void)QTest::qWaitForWindowActive(root.get(), 2000);
        }
        layout.settle();
        waitForContent();
    }

    // A screen still loading offers nothing but its app bar; the walk waits for what it reads, as
    // a person would. The large profile's lists take a while, the more under the sanitizers.
    void waitForContent()
    {
        const auto loading = [this] {
            const QList<ui::PageScaffold *> pages = root->findChildren<ui::PageScaffold *>();
            return std::any_of(pages.begin(), pages.end(), [](const ui::PageScaffold *page) {
                return page->isVisible() && page->state() == ui::PageState::loading;
            });
        };
        if (!waitFor([&] { return !loading(); }, 20000 * walk::slowdown())) {
            report({QStringLiteral("the screen is still loading")});
        }
        layout.settle();
    }

    // The system's own windows a control opened (file dialogs): checked, then cancelled.
    void closeStrayWindows()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog != nullptr && dialog->isVisible()) {
                // Qt's own file dialog stands in for the desktop's here and is not ours to check.
                if (qobject_cast<QFileDialog *>(dialog) == nullptr) {
                    report(walk::unreadableControls(*dialog));
                }
                dialog->reject();
            }
        }
    }

    // --- screens

    // The wizard's first page, shown before any profile exists, at every size in both themes.
    void walkWelcome(const std::vector<app::RouteDef> &routes)
    {
        trail.setScreen(QStringLiteral("no profile: %1").arg(QString::fromLatin1(app::welcomeLocation)));
        startRoot();
        ASSERT_TRUE(waitFor([&] { return shown<features::OnboardingPage>(*root) != nullptr; })) << trail.text().toStdString();
        for (const platform::ColorScheme scheme : {platform::ColorScheme::dark, platform::ColorScheme::light}) {
            systemTheme->set(scheme);
            for (const QSize &size : windowSizes) {
                resizeTo(size);
            }
        }
        for (const app::RouteDef &route : routes) {
            if (route.pattern == QString::fromLatin1(app::welcomeLocation)) {
                visited.insert(QString::fromLatin1(route.id.name.data(), qsizetype(route.id.name.size())));
            }
        }
        root.reset();
        rest(QStringLiteral("closed"));
    }

    std::optional<QString> locationOf(const app::RouteDef &route)
    {
        if (!route.pattern.contains(u':')) {
            return route.pattern;
        }
        // A page of one record: reached from the page above it, by what its screen offers.
        const QString parent = route.pattern.left(route.pattern.indexOf(QStringLiteral("/:")));
        recover(parent);
        trail.setScreen(QStringLiteral("%1: %2 from %3").arg(QString::fromLatin1(GetParam().name), route.pattern, parent));
        for (int i = 0; i < 40; ++i) {
            rest(QStringLiteral("looking for the way in"));
            const QList<Opener> openers = openersOf(*shown<app::AppShell>(*root));
            if (i >= openers.size()) {
                break;
            }
            activate(openers.at(i));
            rest(QStringLiteral("open ") + openers.at(i).name);
            const auto match = router->routes().match(router->location());
            if (match && match->id == route.id) {
                return router->location();
            }
            recover(parent);
        }
        return std::nullopt;
    }

    void walkScreen(const QString &location)
    {
        trail.setScreen(QStringLiteral("%1: %2").arg(QString::fromLatin1(GetParam().name), location));
        recover(location);
        checkScreen(QStringLiteral("shown"));
        for (const QSize &size : windowSizes) {
            resizeTo(size);
        }
        walkThemes(location);
        for (const QSize &size : windowSizes) {
            resizeTo(size);
            scrollEveryListToItsEnd();
            if (GetParam().formSizes.contains(size)) {
                sweepLists();
                openEverything(location);
            }
        }
        monkey(location);
    }

    // Resizes in steps from the size shown to `size`, as a person dragging the window's corner.
    void resizeTo(const QSize &size)
    {
        const QSize from = root->size();
        for (int step = 1; step <= 2; ++step) {
            const QSize at = from + (size - from) * step / 2;
            root->resize(at);
            QCoreApplication::processEvents();
            checkScreen(QStringLiteral("window at %1×%2").arg(at.width()).arg(at.height()));
        }
    }

    void walkThemes(const QString &location)
    {
        for (const ThemePreference theme : {ThemePreference::dark, ThemePreference::light}) {
            setProfileTheme(theme);
            checkScreen(theme == ThemePreference::dark ? QStringLiteral("dark theme") : QStringLiteral("light theme"));
        }
        // The lock screen follows the system and the profile its own setting: each lock and unlock
        // changes the theme under the screen.
        for (const auto &[profile, system] : {std::pair{ThemePreference::dark, platform::ColorScheme::light},
                                            std::pair{ThemePreference::light, platform::ColorScheme::dark}}) {
            setProfileTheme(profile);
            systemTheme->set(system);
            rest(QStringLiteral("profile and system themes differ"));
            lockAndCheck(profile == ThemePreference::dark ? QStringLiteral("locked from dark") : QStringLiteral("locked from light"));
            unlock();
            recover(location);
            checkScreen(QStringLiteral("unlocked again"));
        }
    }

    void scrollEveryListToItsEnd()
    {
        for (const QPointer<QAbstractScrollArea> &area : guardedChildren<QAbstractScrollArea>(shown<app::AppShell>(*root))) {
            if (area != nullptr && area->isVisible() && area->verticalScrollBar()->maximum() > 0) {
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                checkScreen(QStringLiteral("scrolled to the end of ") + nameOf(area));
            }
        }
    }

    // Every painted list with rows, filled one row at a time from a little under its viewport
    // to a little over it, then given its own rows back.
    void sweepLists()
    {
        for (const QPointer<ui::RowListView> &guard : guardedChildren<ui::RowListView>(shown<app::AppShell>(*root))) {
            if (guard == nullptr) {
                continue;
            }
            ui::RowListView *view = guard.data();
            auto *model = qobject_cast<ui::RowListModel *>(view->model());
            if (!view->isVisible() || model == nullptr || model->rows().isEmpty()) {
                continue;
            }
            const ui::ListRows own = model->rows();
            const int fits = view->viewport()->height() / std::max(1, view->rowHeight());
            for (int count = std::max(0, fits - 3); count <= fits + 3 && guard != nullptr; ++count) {
                model->setRows(rowsUpTo(own, count));
                checkScreen(QStringLiteral("%1 with %2 rows").arg(nameOf(view)).arg(count));
                if (guard != nullptr) {
                    view->scrollToBottom();
                    rest(QStringLiteral("%1 with %2 rows, at its end").arg(nameOf(view)).arg(count));
                }
            }
            if (guard != nullptr) {
                model->setRows(own);
                rest(QStringLiteral("%1 with its own rows").arg(nameOf(view)));
            }
        }
    }

    // The tabs the screen shows, if any: each is a screen of its own, with its own openers.
    ui::TabBar *screenTabs()
    {
        for (ui::TabBar *tabs : shown<app::AppShell>(*root)->findChildren<ui::TabBar *>()) {
            if (tabs->isVisible()) {
                return tabs;
            }
        }
        return nullptr;
    }

    // Back to `location` on its tab `tab`, chosen as a click would.
    void recoverTab(const QString &location, int tab)
    {
        recover(location);
        ui::TabBar *tabs = screenTabs();
        if (tabs != nullptr && tab < tabs->accessibleChoiceCount() && tabs->currentIndex() != tab) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            layout.settle();
            waitForContent();
        }
    }

    // Every opener of the screen, on each of its tabs, one after another, and what each opens.
    void openEverything(const QString &location)
    {
        const ui::TabBar *tabs = screenTabs();
        const int tabCount = tabs != nullptr ? tabs->accessibleChoiceCount() : 1;
        for (int tab = 0; tab < tabCount; ++tab) {
            openEverythingOnTab(location, tab);
        }
        recoverTab(location, 0);
    }

    void openEverythingOnTab(const QString &location, int tab)
    {
        const QString size = QStringLiteral("%1×%2").arg(root->width()).arg(root->height());
        for (int i = 0; i < 60; ++i) {
            recoverTab(location, tab);
            const QList<Opener> openers = openersOf(*shown<app::AppShell>(*root));
            if (i >= openers.size()) {
                break;
            }
            const QString name = openers.at(i).name;
            const auto reopen = [this, location, tab, i] {
                recoverTab(location, tab);
                const QList<Opener> again = openersOf(*shown<app::AppShell>(*root));
                if (i < again.size()) {
                    activate(again.at(i));
                }
            };
            activate(openers.at(i));
            exerciseWhatOpened(QStringLiteral("%1 at %2").arg(name, size), reopen, location, true);
        }
    }

    void exerciseWhatOpened(const QString &name, const std::function<void()> &reopen, const QString &location, bool menus)
    {
        rest(QStringLiteral("opened ") + name);
        if (locked()) {
            return;
        }
        if (QWidget *popup = QApplication::activePopupWidget()) {
            report(walk::unreadableControls(*root));
            if (auto *menu = qobject_cast<QMenu *>(popup); menu != nullptr && menus) {
                ++coverage[location].menus;
                exerciseMenu(name, *menu, reopen, location);
            }
        } else if (const auto overlays = ui::openOverlays(root.get()); !overlays.isEmpty()) {
            ++coverage[location].forms;
            exerciseForm(name, *overlays.constLast(), reopen);
            if (GetParam().nestedForms) {
                exerciseNestedForms(name, reopen, location);
            }
        } else if (router->location() != location) {
            checkScreen(QStringLiteral("the page %1 opened").arg(router->location()));
        }
        closeStrayWindows();
    }

    // Each item of the menu, opened again for each.
    void exerciseMenu(const QString &name, QMenu &opened, const std::function<void()> &reopen, const QString &location)
    {
        QStringList items;
        for (const QAction *action : opened.actions()) {
            if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
                items << action->text();
            }
        }
        opened.close();
        for (const QString &item : items) {
            reopen();
            rest(QStringLiteral("menu of %1 again").arg(name));
            QMenu *menu = shownMenu();
            if (menu == nullptr) {
                report({QStringLiteral("the menu of %1 does not open again").arg(name)});
                return;
            }
            for (QAction *action : menu->actions()) {
                if (action->text() == item) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    break;
                }
            }
            exerciseWhatOpened(QStringLiteral("%1 › %2").arg(name, item), reopen, location, false);
            recover(location);
        }
    }

    // What a form's own controls open over it (a date picker, a confirmation, the edit form over
    // a detail), one level deep, each met as the form itself was.
    void exerciseNestedForms(const QString &name, const std::function<void()> &reopen, const QString &location)
    {
        reopen();
        rest(QStringLiteral("%1 again for what it opens").arg(name));
        if (topOverlay() == nullptr || locked()) {
            recover(location);
            return;
        }
        // Rows of one list offer the same control ("Excluir" on each contribution): the first
        // one stands for the others.
        QList<std::pair<int, QString>> chosen;
        QStringList met;
        const QList<Opener> first = openersOf(*topOverlay()->surface());
        for (int i = 0; i < first.size(); ++i) {
            // A destructive button removes at once or asks through the kit's one confirmation,
            // met on the screens; removing would leave the later screens less to walk.
            if (const auto *button = qobject_cast<const ui::Button *>(first.at(i).widget.data());
                button != nullptr && button->isDestructive()) {
                continue;
            }
            if (!met.contains(first.at(i).name)) {
                met.append(first.at(i).name);
                chosen.append({i, first.at(i).name});
            }
        }
        // A form of one kind met again (the payment of each bill in a list) opens the same things.
        const QString kind = QStringLiteral("%1 %2: %3")
                                 .arg(location, QString::fromLatin1(topOverlay()->surface()->metaObject()->className()),
                                     met.join(u'|'));
        if (nestedKindsMet.contains(kind)) {
            recover(location);
            return;
        }
        nestedKindsMet.insert(kind);
        for (qsizetype c = 0; c < chosen.size(); ++c) {
            const int index = chosen.at(c).first;
            const QString control = chosen.at(c).second;
            const auto openNested = [this, index, control] {
                ui::ModalOverlay *form = topOverlay();
                const QList<Opener> openers = form != nullptr ? openersOf(*form->surface()) : QList<Opener>();
                if (index < openers.size() && openers.at(index).name == control) {
                    activate(openers.at(index));
                }
            };
            if (c > 0) {
                reopen();
                rest(QStringLiteral("%1 again for what it opens").arg(name));
            }
            const QPointer<ui::ModalOverlay> parent = topOverlay();
            if (parent == nullptr || locked()) {
                break;
            }
            const QString nested = QStringLiteral("%1 › %2").arg(name, control);
            openNested();
            rest(QStringLiteral("opened ") + nested);
            if (ui::ModalOverlay *opened = topOverlay(); opened != nullptr && opened != parent && !locked()) {
                ++coverage[location].forms;
                const auto reopenNested = [this, reopen, openNested] {
                    reopen();
                    rest(QStringLiteral("reopening the form"));
                    openNested();
                };
                // A confirmation that would delete or archive what the walk still needs is met
                // without being answered.
                exerciseForm(nested, *opened, reopenNested, !asksToDestroy(*opened));
            }
            recover(location);
        }
        recover(location);
    }

    ui::ModalOverlay *topOverlay()
    {
        const auto overlays = ui::openOverlays(root.get());
        return overlays.isEmpty() ? nullptr : overlays.constLast();
    }

    static bool asksToDestroy(const ui::ModalOverlay &overlay)
    {
        const auto *confirm = overlay.findChild<const ui::Button *>(QStringLiteral("confirmButton"));
        return confirm != nullptr && confirm->isDestructive();
    }

    // A form or dialog as a person meets it: typing at once, Tab through, Enter, Esc, and
    // (opened again) a click on the backdrop. Unanswered, it gets no typing and no Enter.
    void exerciseForm(const QString &name, ui::ModalOverlay &opened, const std::function<void()> &reopen, bool answer = true)
    {
        const QPointer<ui::ModalOverlay> overlay(&opened);
        // A file dialog that went away takes the activation with it where no window manager gives
        // it back; the window's focus comes back with it.
        if (QApplication::activeWindow() == nullptr) {
            root->activateWindow();
            (void)QTest::qWaitForWindowActive(root.get(), 2000);
        }
        report(walk::openedFormFaults(*overlay));
        checkScreen(QStringLiteral("form %1 open").arg(name));
        if (QWidget *focused = QApplication::focusWidget(); answer && focused != nullptr && overlay != nullptr) {
            QTest::keyClicks(focused, QStringLiteral("12,5 Feira"));
            rest(QStringLiteral("typed into %1").arg(name));
        }
        for (int tab = 0; tab < 25 && overlay != nullptr && !overlay->isFinished(); ++tab) {
            // A drop-down the typing opened (Space opens one) closes first, as with Esc.
            if (QWidget *popup = QApplication::activePopupWidget()) {
                popup->close();
                QCoreApplication::processEvents();
            }
            QWidget *focused = QApplication::focusWidget();
            // The typing pressed a button of the form (its space), and what that opened holds the
            // keyboard: it closes as with Esc, and the keyboard is back in this form.
            if (const auto open = ui::openOverlays(root.get()); focused != nullptr && !overlay->isAncestorOf(focused) &&
                !open.isEmpty() && open.constLast() != overlay && open.constLast()->isAncestorOf(focused)) {
                QTest::keyClick(focused, Qt::Key_Escape);
                rest(QStringLiteral("closed what typing opened in %1").arg(name));
                focused = QApplication::focusWidget();
            }
            if (focused == nullptr || !overlay->isAncestorOf(focused)) {
                report({QStringLiteral("Tab takes the keyboard out of %1").arg(name)});
                break;
            }
            QTest::keyClick(focused, Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        rest(QStringLiteral("tabbed through %1").arg(name));
        if (QWidget *focused = QApplication::focusWidget();
            answer && focused != nullptr && !endsTheWalk(focused) && overlay != nullptr && !overlay->isFinished()) {
            QTest::keyClick(focused, Qt::Key_Return);
            rest(QStringLiteral("Enter in %1").arg(name));
            if (overlay != nullptr && !overlay->isFinished()) {
                report(walk::answeredFormFaults(*overlay));
            }
        }
        for (int i = 0; i < 3 && !ui::openOverlays(root.get()).isEmpty(); ++i) {
            QWidget *focused = QApplication::focusWidget();
            QTest::keyClick(focused != nullptr ? focused : ui::openOverlays(root.get()).constLast(), Qt::Key_Escape);
            rest(QStringLiteral("Esc in %1").arg(name));
        }
        closeStrayWindows();
        ui::dismissOverlays(root.get());
        rest(QStringLiteral("closed %1").arg(name));

        reopen();
        rest(QStringLiteral("%1 again").arg(name));
        if (const auto overlays = ui::openOverlays(root.get()); !overlays.isEmpty()) {
            ui::ModalOverlay *again = overlays.constLast();
            const QRect surface(again->surface()->mapTo(again, QPoint(0, 0)), again->surface()->size());
            for (const QPoint point : {QPoint(4, 4), QPoint(again->width() - 4, 4), QPoint(4, again->height() / 2)}) {
                if (!surface.contains(point)) {
                    QTest::mouseClick(again, Qt::LeftButton, {}, point);
                    rest(QStringLiteral("clicked the backdrop of %1").arg(name));
                    break;
                }
            }
        }
        closeStrayWindows();
        ui::dismissOverlays(root.get());
    }

    // Random clicks and keys for a while; whatever they open or change, the walk goes on.
    void monkey(const QString &location)
    {
        static const QList<int> keys{Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space,
                                     Qt::Key_Up,    Qt::Key_Down,    Qt::Key_Left,   Qt::Key_Right,  Qt::Key_PageDown,
                                     Qt::Key_Home,  Qt::Key_End,     Qt::Key_1,      Qt::Key_A,      Qt::Key_Backspace};
        const auto time = std::chrono::milliseconds(static_cast<qint64>(monkeyTime().count() * GetParam().monkeyShare));
        const QDeadlineTimer deadline(time);
        for (int event = 0; !deadline.hasExpired(); ++event) {
            trail.setStep(QStringLiteral("random walk, event %1").arg(event));
            if (shown<app::AppShell>(*root) == nullptr) {
                // Locking: wait for the lock screen, then go on unlocked.
                ASSERT_TRUE(waitFor([&] { return locked(); })) << trail.text().toStdString();
                unlock();
            }
            const bool click = std::uniform_int_distribution<int>(0, 9)(random) < 6;
            if (click) {
                const QPoint point(std::uniform_int_distribution<int>(0, root->width() - 1)(random),
                                   std::uniform_int_distribution<int>(0, root->height() - 1)(random));
                QWidget *target = root->childAt(point);
                if (target != nullptr && !endsTheWalk(target)) {
                    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(root.get(), point));
                }
            } else {
                const int key = keys.at(std::uniform_int_distribution<qsizetype>(0, keys.size() - 1)(random));
                QWidget *focused = QApplication::focusWidget();
                const bool presses = key == Qt::Key_Return || key == Qt::Key_Space;
                if (QWidget *popup = QApplication::activePopupWidget()) {
                    QTest::keyClick(popup, Qt::Key(key));
                } else if (!(presses && focused != nullptr && endsTheWalk(focused))) {
                    QTest::keyClick(focused != nullptr ? focused : root.get(), Qt::Key(key));
                }
            }
            closeStrayWindows();
            if (event % 10 == 9) {
                checkScreen(QStringLiteral("random walk, event %1").arg(event));
            } else {
                QCoreApplication::processEvents();
            }
        }
        recover(location);
        checkScreen(QStringLiteral("after the random walk"));
    }

    test::TempFolder folder;
    std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
    std::shared_ptr<MemoryProtectedStore> store = std::make_shared<MemoryProtectedStore>();
    TestHost host;
    platform::FakeSystemTheme *systemTheme = nullptr;  // the root's
    walk::Trail trail;
    std::mt19937_64 random;
    std::optional<walk::WarningTrap> warnings;
    std::optional<walk::Watchdog> watchdog;
    walk::LayoutActivity layout;
    FileDialogCanceller fileDialogs;
    std::unique_ptr<QWidget> root;
    app::ProviderContainer *container = nullptr;  // the root's, while a profile is open
    app::Router *router = nullptr;                // the root's
    QSet<QString> visited;
    QSet<QString> reported;
    QSet<QString> nestedKindsMet;
    // What the walk opened from each screen, told at the end of a profile.
    struct Reached {
        int forms = 0;
        int menus = 0;
    };
    std::map<QString, Reached> coverage;
};

TEST_P(ScreenWalk, EveryRouteAsAPersonUsesIt)
{
    const ProfileKind &kind = GetParam();
    const std::vector<app::RouteDef> routes = features::appFeatures().routes;
    std::cout << "screen walk: " << kind.name << " profile, VORLEK_WALK_SEED=" << walkSeed() << "\n";
    warnings.emplace(trail);
    watchdog.emplace(trail, 1000ms, 60s);
    if (kind.transactions < 0) {
        walkWelcome(routes);
    }
    // Filling the profile is the walk's own setup, not a step of the program, and one turn of it
    // writes a whole household: the watchdog sits it out.
    watchdog.reset();
    createProfile(kind.transactions);
    watchdog.emplace(trail, 1000ms, 60s);

    trail.setScreen(QStringLiteral("%1: start").arg(QString::fromLatin1(kind.name)));
    startRoot();
    ASSERT_TRUE(waitFor([&] { return locked(); })) << trail.text().toStdString();
    checkScreen(QStringLiteral("lock screen"));
    unlock();
    if (HasFatalFailure()) {
        return;
    }
    for (const app::RouteDef &route : routes) {
        if (route.pattern == QString::fromLatin1(app::lockLocation)) {
            visited.insert(QString::fromLatin1(route.id.name.data(), qsizetype(route.id.name.size())));
        }
    }

    for (const app::RouteDef &route : routes) {
        if (!route.inShell || !route.pattern.startsWith(qEnvironmentVariable("VORLEK_WALK_ROUTE"))) {
            continue;
        }
        const std::optional<QString> location = locationOf(route);
        if (!location) {
            // A page of one record needs a record; the empty profile may have none.
            std::cout << "screen walk: no way into " << route.pattern.toStdString() << " in the " << kind.name << " profile\n";
            continue;
        }
        walkScreen(*location);
        if (HasFatalFailure()) {
            return;
        }
    }
    for (const app::RouteDef &route : routes) {
        const QString id = QString::fromLatin1(route.id.name.data(), qsizetype(route.id.name.size()));
        if (!route.pattern.startsWith(qEnvironmentVariable("VORLEK_WALK_ROUTE"))) {
            continue;
        }
        const bool needsRecord = route.pattern.contains(u':') && kind.transactions < 0;
        const bool beforeAnyProfile = route.pattern == QString::fromLatin1(app::welcomeLocation) && kind.transactions >= 0;
        if (!needsRecord && !beforeAnyProfile) {
            EXPECT_TRUE(visited.contains(id)) << "the walk never showed " << route.pattern.toStdString();
        }
    }
    for (const auto &[location, reached] : coverage) {
        std::cout << "screen walk: " << kind.name << " " << location.toStdString() << ": " << reached.forms
                  << " forms and dialogs, " << reached.menus << " menus\n";
    }
    root.reset();
    report(warnings->take());
}

INSTANTIATE_TEST_SUITE_P(Profiles, ScreenWalk,
    // Each profile opens the forms at one size, so the run meets them as sheets, in the middle
    // size and as dialogs. The small profile, which has a record of every kind, also opens what
    // the forms open: once is enough to reach every form.
    ::testing::Values(ProfileKind{"empty", -1, {QSize(400, 800)}, 1.0, false},
        ProfileKind{"few", 60, {QSize(1280, 720)}, 1.0, true}, ProfileKind{"large", 100'000, {QSize(720, 600)}, 0.5, false}),
    [](const ::testing::TestParamInfo<ProfileKind> &info) { return std::string(info.param.name); });

}  // namespace
