#include "features/bills/invoice_tile.h"

#include "features/bills/bill_avatar.h"
#include "features/bills/bill_tile.h"
#include "shared/display/money_text.h"
#include "shared/ui/button.h"
#include "shared/ui/label.h"
#include "shared/ui/reflow_box.h"
#include "shared/ui/theme_access.h"

namespace vorlek::features {

InvoiceTile::InvoiceTile(InvoiceSummary invoice, QStringView todayIso, QWidget *parent)
    : ui::ListTile(QStringLiteral("Fatura ") + invoice.card.name, dueLabel(invoice.dueIso(), todayIso), parent),
      _invoice(std::move(invoice))
{
    setObjectName(QStringLiteral("InvoiceTile"));
    // A card's invoices of several months sit side by side, so each reads with its due text.
    setAccessibleName(QStringLiteral("Fatura ") + _invoice.card.name + QStringLiteral(", ") + dueLabel(_invoice.dueIso(), todayIso));
    setClickable(true);
    titleLabel()->setElided(true);
    subtitleLabel()->setCustomColor([status = dueStatus(_invoice.dueIso(), todayIso)](const ui::Theme &theme) {
        return dueColor(theme, status);
    });
    // A card without a stored colour (alpha 0) would paint an invisible avatar.
    const QColor cardColor = QColor::fromRgba(_invoice.card.color);
    setLeading(new BillAvatar(ui::glyphs::creditCard, cardColor.alpha() > 0 ? AvatarTone::given : AvatarTone::outline,
                              cardColor, false));

    // On a narrow row the button goes under the amount, leaving the texts their width.
    auto *trailing = new ui::ReflowBox;
    trailing->addWidget(new ui::MoneyText(-_invoice.remainingCents(),
                                        {.font = ui::styled(ui::themeOf(this).text.titleSmall, QFont::DemiBold),
                                         .color = &ui::FinanceColors::expense}));
    auto *pay = new ui::Button(QStringLiteral("Pagar"), ui::Button::Variant::tonal);
    pay->setMinimumSize(48, 40);
    trailing->addWidget(pay);
    setTrailing(trailing);
    connect(pay, &QAbstractButton::clicked, this, [this] { emit payRequested(_invoice); });
    connect(this, &ListTile::clicked, this, [this] { emit openRequested(_invoice); });
}

}  // namespace vorlek::features
