/*
 * Drives the card screens for screenshots and counts the failures. The flow goes from the list to
 * the new-card form, then to the detail of a visible card and its payment form, letting the frames
 * settle between steps. What the data does not offer, such as a card or a payment button, is
 * skipped without counting, while a detail page that does not appear counts as one failure.
 */
#include "features/cards/cards_screenshots.h"

#include "features/cards/card_detail_page.h"
#include "features/cards/card_plastic.h"

#include <QAbstractButton>

namespace vorlek::features {

namespace {

// The payment form of the card's invoice, and the date picker over it.
QCoro::Task<int> shootPayment(ScreenshotSession &shots)
{
    QWidget *root = &shots.root();
    int failures = 0;
    // These are the two wordings payButtonLabel can give. The first one found enabled is used and
    // the loop then ends, so at most one payment form is shot.
    for (const QString &label : {QStringLiteral("Pagar fatura"), QStringLiteral("Adiantar pagamento")}) {
        if (enabledButton(*root, label) == nullptr) {
            continue;
        }
        enabledButton(*root, label)->click();
        co_await settleFrames();
        failures += co_await shots.save(QStringLiteral("/cards/pay"));
        auto *otherDate = root->findChild<QAbstractButton *>(QStringLiteral("otherDateChip"));
        if (otherDate != nullptr && otherDate->isVisible()) {
            otherDate->click();
            co_await settleFrames();
            failures += co_await shots.save(QStringLiteral("/cards/pay-date"));
            // The picker lies over the form, so it is cancelled before the form is dismissed.
            if (!co_await shots.press(QStringLiteral("Cancelar"))) {
                ++failures;
            }
            co_await settleFrames();
        }
        co_await shots.dismissForm();
        break;
    }
    co_return failures;
}

QCoro::Task<int> shootCardScreens(ScreenshotSession &shots)
{
    QWidget *root = &shots.root();
    int failures = 0;
    shots.navigate(QStringLiteral("/cards"));
    co_await settleFrames();
    if (clickShownButton(*root, QStringLiteral("Novo cartão"))) {
        co_await settleFrames();
        failures += co_await shots.save(QStringLiteral("/cards/new"));
        co_await shots.dismissForm();
    }
    auto *face = visible<CardPlastic>(*root);
    if (face == nullptr) {
        co_return failures;
    }
    // Emitting the signal directly opens the card without a simulated mouse event.
    emit face->clicked();
    if (!co_await waitFor([root] { return visible<CardDetailPage>(*root) != nullptr; })) {
        co_return failures + 1;
    }
    co_await settleFrames();
    failures += co_await shots.save(QStringLiteral("/cards/detail"));
    co_return failures + co_await shootPayment(shots);
}

}  // namespace

std::vector<ScreenshotState> cardsScreenshots()
{
    return {pageShot(QStringLiteral("/cards")), {ScreenshotStage::flows, shootCardScreens}};
}

}  // namespace vorlek::features
