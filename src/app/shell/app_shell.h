#pragma once

#include "app/shell/shell_destinations.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QStackedLayout;

namespace vorlek::ui {
class FloatingActionButton;
class Label;
class NavigationBar;
class NavigationRail;
class VorlekMark;
}  // namespace vorlek::ui

namespace vorlek::app {

// The frame around every page of an unlocked profile: a bottom bar with the raised "Novo" on
// narrow windows, a rail with the brand and the new-entry button from 840 pixels, extended from
// 1200. It shows one content widget and tells where the user wants to go.
class AppShell final : public QWidget {
    Q_OBJECT
public:
    // The shell lists its destinations from `navigation`, whose table and entries outlive it.
    explicit AppShell(ShellNavigation navigation, QWidget *parent = nullptr);

    void setLocation(const QString &location);
    const QString &location() const { return _location; }
    void setModules(ShellModules modules);

    // The page on show; the shell takes it as a child and drops the one before.
    void setContent(QWidget *content);
    QWidget *content() const { return _content; }

    bool isWideLayout() const { return _wide; }
    bool isRailExtended() const;
    ui::NavigationBar *bar() const { return _bar; }
    ui::NavigationRail *rail() const { return _rail; }
    ui::VorlekMark *brandMark() const { return _mark; }

signals:
    void navigateRequested(const QString &path);
    void newEntryRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    QWidget *buildRailHeader();
    void applyWidth(int width);
    void refreshDestinations();
    void onDestinationActivated(int index);
    void focusPageSoon();
    void focusPage();

    const ShellNavigation _navigation;
    QString _location;
    ShellModules _modules;
    ShellLayoutChoice _choice;
    bool _wide = false;

    ui::NavigationBar *_bar;
    ui::NavigationRail *_rail;
    QWidget *_divider;
    QStackedLayout *_contentStack;
    QPointer<QWidget> _content;
    ui::FloatingActionButton *_railButton = nullptr;
    QWidget *_brand = nullptr;
    QHBoxLayout *_brandRow = nullptr;
    ui::Label *_brandName = nullptr;
    ui::VorlekMark *_mark = nullptr;
};

}  // namespace vorlek::app
