/*
 * Turns a transaction into a row with its title, due text, signed amount and a settle button. The
 * work has two stages: billTileView computes everything to be shown from the record and the lookup
 * tables, then BillTile builds its widgets from that view. The tile keeps the record itself only
 * to send it along with its two signals. Texts and colours depend on the day passed in, so a new
 * day needs a new view and a new tile.
 */
#include "features/bills/bill_tile.h"

#include "core/dates.h"
#include "domain/enums.h"
#include "features/bills/bill_avatar.h"
#include "shared/icons/glyph.h"
#include "shared/display/money_text.h"
#include "shared/icons/app_icons.h"
#include "shared/ui/button.h"
#include "shared/ui/label.h"
#include "shared/ui/reflow_box.h"
#include "shared/ui/theme_access.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace vorlek::features {

QString dueLabel(QStringView dueIso, QStringView todayIso)
{
    const auto status = dueStatus(dueIso, todayIso);
    // Counts from today to the due date, so past dates are negative: a bill due on the 8th and
    // seen on the 10th gives -2, shown as "Venceu há 2 dias".
    const qint64 days = parseIsoDate(todayIso).daysTo(parseIsoDate(dueIso));
    switch (status) {
    case DueStatus::overdue:
        return days == -1 ? QStringLiteral("Venceu ontem") : QStringLiteral("Venceu há %1 dias").arg(-days);
    case DueStatus::today:
        return QStringLiteral("Vence hoje");
    case DueStatus::soon:
        return days == 1 ? QStringLiteral("Vence amanhã") : QStringLiteral("Vence em %1 dias").arg(days);
    // Leaves the switch for the plain date below. Without a default label, the compiler can warn
    // when a new status is not handled.
    case DueStatus::later:
        break;
    }
    return QStringLiteral("Vence ") + formatIsoDate(dueIso);
}

QColor dueColor(const ui::Theme &theme, DueStatus status)
{
    switch (status) {
    case DueStatus::overdue:
        return theme.colors.error;
    case DueStatus::today:
        // The colours for today and soon are fixed here, with a brighter one for dark themes,
        // whereas the other statuses use the theme's own.
        return theme.isDark() ? QColor(0xFF, 0xB0, 0x74) : QColor(0xD3, 0x54, 0x00);
    case DueStatus::soon:
        return theme.isDark() ? QColor(0xFF, 0xD8, 0x66) : QColor(0x9A, 0x6B, 0x00);
    case DueStatus::later:
        break;
    }
    return theme.colors.onSurfaceVariant;
}

QString billTitle(const QString &description, const Category *category, TransactionType type)
{
    // The description wins, then the category name, then the label of the type. Only a truly empty
    // description is skipped; one made of spaces is still used as the title.
    if (!description.isEmpty()) {
        return description;
    }
    return category ? category->name : label(type);
}

QString settleVerb(TransactionType type)
{
    switch (type) {
    case TransactionType::income:
        return QStringLiteral("Receber");
    case TransactionType::transfer:
        return QStringLiteral("Transferir");
    case TransactionType::expense:
    case TransactionType::cardPayment:
        break;
    }
    return QStringLiteral("Pagar");
}

namespace {

BillAvatar *avatarFor(const BillTileView &view, QWidget *parent)
{
    // Tested before the category, so a transfer that has one still shows the swap icon.
    if (view.transfer) {
        return new BillAvatar(ui::glyphs::swapHoriz, AvatarTone::transfer, {}, view.repeats, parent);
    }
    if (view.category) {
        return new BillAvatar(ui::iconFor(view.category->icon), AvatarTone::given,
                              QColor::fromRgba(view.category->color), view.repeats, parent);
    }
    // Reached without a category id and also when the id was not found in the table.
    return new BillAvatar(ui::glyphs::labelOutline, AvatarTone::outline, {}, view.repeats, parent);
}

}  // namespace

BillTileView billTileView(const TransactionRecord &entry, const QHash<QString, Category> &categories,
                          const QHash<QString, Account> &accounts, QStringView todayIso, bool compact)
{
    BillTileView view;
    // The end iterator stands for both a missing id and an unknown one, so a single test covers
    // the two.
    const auto category = entry.categoryId ? categories.constFind(*entry.categoryId) : categories.constEnd();
    if (category != categories.constEnd()) {
        view.category = *category;
    }
    view.title = billTitle(entry.description, view.category ? &*view.category : nullptr, entry.type);
    view.status = dueStatus(entry.date, todayIso);
    view.dueText = dueLabel(entry.date, todayIso);
    // In compact mode, or when the account is unknown, the name stays empty and the tile leaves it
    // out.
    if (!compact && entry.accountId) {
        const auto account = accounts.constFind(*entry.accountId);
        if (account != accounts.constEnd()) {
            view.accountName = account->name;
        }
    }
    view.income = entry.type == TransactionType::income;
    // Everything but income is negated, transfers included: an expense stored as 1500 is shown
    // from -1500.
    view.amountCents = view.income ? entry.amountCents : -entry.amountCents;
    view.buttonLabel = settleVerb(entry.type);
    view.transfer = entry.type == TransactionType::transfer;
    view.repeats = entry.recurrenceId.has_value();
    return view;
}

// The view must be built from the same entry, because the row shows the one and its signals carry
// the other.
BillTile::BillTile(TransactionRecord entry, const BillTileView &view, QWidget *parent)
    : ui::ListTile(view.title, {}, parent), _entry(std::move(entry))
{
    setObjectName(QStringLiteral("BillTile"));
    // A series shows one tile per due occurrence, so each reads with its due text.
    setAccessibleName(view.title + QStringLiteral(", ") + view.dueText);
    setClickable(true);
    setLeading(avatarFor(view, this));

    // The due text carries its status colour; the account name beside it keeps the plain style.
    auto *due = new ui::Label(view.dueText, &ui::TextTheme::bodySmall);
    due->setObjectName(QStringLiteral("dueText"));
    // The status is captured by value, since the view is only a reference and may be gone when the
    // colour is next asked for.
    due->setCustomColor([status = view.status](const ui::Theme &theme) { return dueColor(theme, status); });
    // Overdue, today and soon are all set in demi-bold, so weight marks them as well as colour.
    if (view.status != DueStatus::later) {
        due->setFontRole(&ui::TextTheme::bodySmall, QFont::DemiBold);
    }
    due->setElided(true);
    auto *line = new QWidget;
    auto *lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->setSpacing(0);
    lineLayout->addWidget(due);
    if (!view.accountName.isEmpty()) {
        auto *account = new ui::Label(QStringLiteral(" · ") + view.accountName, &ui::TextTheme::bodySmall,
                                      &ui::ColorScheme::onSurfaceVariant);
        account->setObjectName(QStringLiteral("accountText"));
        account->setElided(true);
        // The stretch gives the account name the spare width; without a name, an empty stretch
        // takes it and keeps the due text at the left.
        lineLayout->addWidget(account, 1);
    } else {
        lineLayout->addStretch(1);
    }
    titleLabel()->setElided(true);
    // The tile's text column is its only vertical layout; the two-coloured line goes below the title.
    if (auto *column = findChild<QVBoxLayout *>()) {
        column->addWidget(line);
    }

    // On a narrow row the button goes under the amount, leaving the texts their width.
    auto *trailing = new ui::ReflowBox;
    // Transfers take the expense colour too, as only income is told apart here.
    auto *amount = new ui::MoneyText(view.amountCents,
                                     {.font = ui::styled(ui::themeOf(this).text.titleSmall, QFont::DemiBold),
                                      .color = view.income ? &ui::FinanceColors::income : &ui::FinanceColors::expense,
                                      .sign = view.income});
    amount->setObjectName(QStringLiteral("amount"));
    trailing->addWidget(amount);
    auto *settle = new ui::Button(view.buttonLabel, ui::Button::Variant::tonal);
    settle->setMinimumSize(48, 40);
    trailing->addWidget(settle);
    _settle = settle;
    setTrailing(trailing);

    // Both signals send the stored record. With the tile as context object, the connections end
    // when it is destroyed.
    connect(settle, &QAbstractButton::clicked, this, [this] { emit settleRequested(_entry); });
    connect(this, &ListTile::clicked, this, [this] { emit openRequested(_entry); });
}

}  // namespace vorlek::features
