#pragma once

#include "shared/theme/theme.h"
#include "domain/records.h"
#include "domain/due_status.h"
#include "shared/ui/list_tile.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace vorlek::features {

// When a bill falls or fell due, counted in calendar days: "Venceu ontem", "Vence hoje",
// "Vence em 3 dias", "Vence 24/12/2025".
QString dueLabel(QStringView dueIso, QStringView todayIso);

// The colour of a due status in the theme's brightness.
QColor dueColor(const ui::Theme &theme, DueStatus status);

// The display name of an entry or series: its description, else its category's name, else the
// label of its type.
QString billTitle(const QString &description, const Category *category, TransactionType type);

// What the row of one pending entry shows, computed without widgets.
// The verb that settles an entry of this type: "Receber", "Transferir" or "Pagar".
QString settleVerb(TransactionType type);

struct BillTileView {
    QString title;
    QString dueText;
    DueStatus status = DueStatus::later;
    // Empty when the row is compact or the account is unknown.
    QString accountName;
    // Signed: income positive with a plus sign, everything else negated.
    qint64 amountCents = 0;
    bool income = false;
    QString buttonLabel;
    bool transfer = false;
    bool repeats = false;
    std::optional<Category> category;
};

BillTileView billTileView(const TransactionRecord &entry, const QHash<QString, Category> &categories,
                          const QHash<QString, Account> &accounts, QStringView todayIso, bool compact);

// The row of one pending entry: avatar, title, due text (and account), amount and the button
// that settles it. The row emits what the user asked for; the screen decides what opens.
class BillTile : public ui::ListTile {
    Q_OBJECT

public:
    BillTile(TransactionRecord entry, const BillTileView &view, QWidget *parent = nullptr);

    const TransactionRecord &entry() const { return _entry; }
    QWidget *settleButton() const { return _settle; }

signals:
    void settleRequested(const vorlek::TransactionRecord &entry);
    void openRequested(const vorlek::TransactionRecord &entry);

private:
    TransactionRecord _entry;
    QWidget *_settle = nullptr;
};

}  // namespace vorlek::features
