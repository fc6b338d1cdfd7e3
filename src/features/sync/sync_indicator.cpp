/*
 * Rebuilds the header's single child widget whenever the watched link or activity provider
 * changes. render() hands both values and the local time to syncIndicatorView, whose answer
 * decides between hiding, a ring and a button. The clock is read but not watched, so time passing
 * does not redraw anything by itself.
 */
#include "features/sync/sync_indicator.h"

#include "app/providers/run_providers.h"
#include "app/sync/sync_providers.h"
#include "shared/icons/glyph.h"
#include "features/sync/sync_feature.h"
#include "features/sync/sync_view.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/progress.h"

#include <QHBoxLayout>

namespace vorlek::features {

SyncIndicator::SyncIndicator(app::AppContext &context, ui::ThemeColor color, QWidget *parent)
    : QWidget(parent), _context(context), _color(std::move(color)),
      _watcher(new app::ProviderWatcher(context.container, [this] { render(); }, this))
{
    setObjectName(QStringLiteral("SyncIndicator"));
    // Must exist before render(), which puts its widget into layout().
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _watcher->watch(app::syncLinkProvider);
    _watcher->watch(app::syncActivityProvider);
    render();
}

void SyncIndicator::render()
{
    const auto &value = _context.container.read(app::syncLinkProvider);
    // No value yet and a value holding no link both end as nullopt here.
    const std::optional<SyncLink> link = value.latest() ? *value.latest() : std::nullopt;
    const DateTime now = _context.container.read(app::clockProvider)->nowLocal();
    const SyncIndicatorView view = syncIndicatorView(link, _context.container.read(app::syncActivityProvider), now);
    if (_shown != nullptr) {
        // Later, not now: a tap on the button may be what changed the state.
        _shown->hide();
        _shown->deleteLater();
        // Cleared at once, so that a hidden state returning below leaves no pointer to the widget
        // awaiting deletion.
        _shown = nullptr;
    }
    if (view.kind == SyncIndicatorKind::hidden) {
        setVisible(false);
        return;
    }
    setVisible(true);
    if (view.kind == SyncIndicatorKind::progress) {
        auto *box = new QWidget(this);
        auto *around = new QHBoxLayout(box);
        // With the 20 pixel ring this makes a box of 12 + 20 + 12 = 44 pixels each way.
        around->setContentsMargins(12, 12, 12, 12);
        auto *ring = new ui::ProgressIndicator(ui::ProgressIndicator::Shape::circular, box);
        ring->setDiameter(20);
        ring->setStroke(2.5);
        ring->setColor(_color);
        around->addWidget(ring);
        _shown = box;
    } else {
        auto *button = new ui::IconButton(
            view.kind == SyncIndicatorKind::synced ? ui::glyphs::cloudDone : ui::glyphs::cloudOff, view.tooltip, this);
        button->setObjectName(QStringLiteral("syncIndicatorButton"));
        button->setIconColor(_color);
        const bool signIn = view.kind == SyncIndicatorKind::signIn;
        // The flow is tied to this widget, not to the button, because a change of state during the
        // sync replaces the button.
        connect(button, &QAbstractButton::clicked, this, [this, signIn] {
            if (signIn) {
                const auto controller = _context.container.read(app::syncControllerProvider);
                ui::runGuarded(this, [controller](ui::FlowGuard) { return controller->syncNow(true); });
            } else {
                _context.router.go(QStringLiteral("/sync"));
            }
        });
        _shown = button;
    }
    layout()->addWidget(_shown);
}

}  // namespace vorlek::features
