/*
 * Shows one invoice as a row with its card, status, due date and remaining amount, next to a
 * button that pays it. The row has two separate actions: a left click or the Enter key on the tile
 * calls the handler given at construction, while the button starts the payment form. The tile
 * holds its own copy of the invoice, and the constructor fills the labels from it.
 */
#include "features/cards/invoice_bill_tile.h"

#include "app/pages/app_context.h"
#include "core/dates.h"
#include "features/cards/cards_view_model.h"
#include "features/cards/pay_invoice_form.h"
#include "shared/display/entity_avatar.h"
#include "shared/display/money_text.h"
#include "shared/ui/button.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/label.h"
#include "shared/ui/reflow_box.h"
#include "shared/ui/theme_access.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

// The invoice is taken by value because the coroutine can outlive the call that started it. The
// context comes by reference and has to live until the form is done.
QCoro::Task<void> payInvoice(ui::FlowGuard guard, QPointer<QWidget> anchor, app::AppContext &context, InvoiceSummary invoice)
{
    co_await showPayInvoiceForm(anchor.data(), context, std::move(invoice));
    guard.check();
}

}  // namespace

InvoiceBillTile::InvoiceBillTile(InvoiceSummary invoice, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), _invoice(std::move(invoice)), _onTap(std::move(onTap)), _pay(new ui::Button(QStringLiteral("Pagar"), ui::Button::Variant::tonal))
{
    setObjectName(QStringLiteral("invoiceBillTile"));
    // The keyboard stops here, so it reads as its card, status and due date.
    setAccessibleName(QStringLiteral("Fatura ") + _invoice.card.name + QStringLiteral(", ") + label(_invoice.status)
                      + QStringLiteral(", vence ") + formatDate(_invoice.dueDate));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(16);
    row->addWidget(new ui::EntityAvatar(ui::glyphs::creditCard, QColor::fromRgba(_invoice.card.color), 40));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new ui::Label(QStringLiteral("Fatura ") + _invoice.card.name, &ui::TextTheme::bodyLarge);
    title->setElided(true);
    texts->addWidget(title);
    auto *subtitle = new QHBoxLayout;
    subtitle->setSpacing(0);
    auto *status = new ui::Label(label(_invoice.status), &ui::TextTheme::bodyMedium);
    status->setObjectName(QStringLiteral("invoiceStatus"));
    status->setFontRole(&ui::TextTheme::bodyMedium, QFont::DemiBold);
    // The status is copied into the callback and the theme comes as its argument, so the colour
    // can be worked out for another theme without reaching into the tile.
    status->setCustomColor(
        [invoiceStatus = _invoice.status](const ui::Theme &theme) { return invoiceStatusColor(theme, invoiceStatus); });
    auto *due = new ui::Label(QStringLiteral(" · vence ") + formatDate(_invoice.dueDate), &ui::TextTheme::bodyMedium,
                              &ui::ColorScheme::onSurfaceVariant);
    // A narrow row wraps the due date under its words rather than cutting it.
    due->setElided(true, 2);
    subtitle->addWidget(status, 0, Qt::AlignTop);
    subtitle->addWidget(due, 1);
    texts->addLayout(subtitle);
    // Only the texts have a stretch factor, so they take the width that the avatar and the amount
    // leave.
    row->addLayout(texts, 1);

    QFont amountFont = ui::themeOf(this).text.bodyLarge;
    amountFont.setWeight(QFont::DemiBold);
    auto *amount = new ui::MoneyText(-_invoice.remainingCents(),
                                     {.font = amountFont, .color = &ui::FinanceColors::expense, .sign = false});
    amount->setObjectName(QStringLiteral("invoiceAmount"));
    // On a narrow row the button goes under the amount, leaving the texts their width.
    auto *end = new ui::ReflowBox;
    end->addWidget(amount);
    _pay->setObjectName(QStringLiteral("payInvoiceButton"));
    end->addWidget(_pay);
    row->addWidget(end);
    connect(_pay, &QAbstractButton::clicked, this, &InvoiceBillTile::pay);
}

void InvoiceBillTile::pay()
{
    app::AppContext *context = app::contextOf(this);
    // Without a context there is nothing to open the form with, so the press does nothing.
    if (context == nullptr) {
        return;
    }
    const QPointer<QWidget> anchor(this);
    // The flow gets a copy of the invoice and a QPointer instead of `this`, so it does not read
    // the tile's members if the tile is deleted while the form is open.
    ui::runGuarded(this, [anchor, context, invoice = _invoice](ui::FlowGuard guard) {
        return payInvoice(guard, anchor, *context, invoice);
    });
}

void InvoiceBillTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Acts on release, and only inside the tile, so dragging off before letting go cancels the
    // click. An empty handler is skipped.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) {
        _onTap();
    }
    QWidget::mouseReleaseEvent(event);
}

void InvoiceBillTile::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && _onTap) {
        _onTap();
        // Returning without the base call leaves the event accepted, so a parent does not act on
        // the same key. Other keys go to the base class, which lets them travel on.
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vorlek::features
