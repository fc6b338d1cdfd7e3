/*
 * Shows a sheet of profiles and turns the click into an action. chooseProfile() builds the rows,
 * waits for the overlay to finish and returns what the clicked row stored; showProfileSwitcher()
 * then awaits the matching action. The rows and the waiting coroutine share one SwitcherChoice,
 * which stays empty unless a row writes to it.
 */
#include "shared/profile/profile_switcher.h"

#include "shared/icons/glyph.h"
#include "shared/ui/label.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/theme_access.h"

#include <QCoroSignal>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vorlek::ui {

namespace {

constexpr Glyph personAddGlyph{0xe7fe};

// A thin line in the outline-variant colour between the profiles and the new-profile row.
class Divider : public QWidget {
public:
    // 8 above the line, 1 for the line and 8 below it.
    Divider() { setFixedHeight(17); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(16, 8, width() - 32, 1), themeOf(this).colors.outlineVariant);
    }
};

// The check mark that ends the open profile's row.
class CheckMark : public QWidget {
public:
    CheckMark() { setFixedSize(24, 24); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintGlyph(painter, QRectF(rect()), glyphs::check, themeOf(this).colors.primary, 24);
    }
};

}  // namespace

QCoro::Task<SwitcherChoice> chooseProfile(QWidget *context, SwitcherProfiles profiles)
{
    // Built under the host, so that every label reads the host's theme from the start.
    QWidget *host = overlayHost(context);
    auto *content = new QWidget(host);
    // Hidden while the rows are added, so that a half-built sheet does not appear inside the host.
    content->hide();
    content->setObjectName(QStringLiteral("profileSwitcher"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 16);
    column->setSpacing(0);
    auto *title = new Label(QStringLiteral("Perfis"), &ui::TextTheme::titleLarge, &ui::ColorScheme::onSurface, content);
    title->setContentsMargins(24, 0, 24, 8);
    column->addWidget(title);

    // Shared ownership keeps the choice alive for the row handlers as well as for this coroutine.
    auto choice = std::make_shared<SwitcherChoice>();
    const QPointer<ModalOverlay> overlay = new SheetOverlay(host, content);
    for (const ProfileFace &profile : std::as_const(profiles.profiles)) {
        // With no open id this is false for all rows, so none gets the check mark.
        const bool open = profile.id == profiles.openId;
        auto *row = new ListTile(profile.name,
                                 open ? QStringLiteral("Aberto agora") : QStringLiteral("Pede o PIN deste perfil"),
                                 content);
        row->setObjectName(QStringLiteral("profileRow"));
        row->setClickable(true);
        row->setLeading(new ProfileAvatar(profile, 40));
        if (open) {
            row->setTrailing(new CheckMark);
        }
        // The handler holds its own copy of the id. The overlay is the connection's context, so
        // the handler is disconnected when the overlay is destroyed.
        QObject::connect(row, &ListTile::clicked, overlay, [overlay, choice, id = profile.id, open] {
            // The open profile's row closes the sheet but stores nothing, which the caller sees as
            // a dismissal.
            if (!open) {
                choice->profileId = id;
            }
            overlay->finish(true);
        });
        column->addWidget(row);
    }
    column->addWidget(new Divider);
    auto *newProfile =
        new ListTile(QStringLiteral("Novo perfil"), QStringLiteral("Ex.: uma empresa ou outra pessoa"), content);
    newProfile->setObjectName(QStringLiteral("newProfileRow"));
    newProfile->setClickable(true);
    newProfile->setLeadingGlyph(personAddGlyph);
    QObject::connect(newProfile, &ListTile::clicked, overlay, [overlay, choice] {
        // Written before finish(), because the coroutine reads the choice once `finished` has
        // fired.
        choice->newProfile = true;
        overlay->finish(true);
    });
    column->addWidget(newProfile);

    overlay->open();
    // Suspends until the sheet ends, whether through a row or by being dismissed; in the second
    // case both fields keep their defaults.
    co_await qCoro(overlay.data(), &ModalOverlay::finished);
    const SwitcherChoice made = *choice;
    co_return made;
}

QCoro::Task<void> showProfileSwitcher(QWidget *context, SwitcherProfiles profiles, SwitcherActions actions)
{
    const SwitcherChoice choice = co_await chooseProfile(context, std::move(profiles));
    // Runs only after the sheet has ended. An action that was not supplied is skipped, and a
    // dismissed sheet reaches neither branch.
    if (choice.profileId && actions.switchTo) {
        co_await actions.switchTo(*choice.profileId);
    } else if (choice.newProfile && actions.startNewProfile) {
        co_await actions.startNewProfile();
    }
}

}  // namespace vorlek::ui
