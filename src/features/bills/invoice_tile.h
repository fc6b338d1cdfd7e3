#pragma once

#include "domain/card_invoices.h"
#include "shared/ui/list_tile.h"

#include <QStringView>

namespace vorlek::features {

// The row of one payable invoice among the bills: the card, when it falls due, what is still
// owed and a "Pagar" button.
class InvoiceTile : public ui::ListTile {
    Q_OBJECT

public:
    InvoiceTile(InvoiceSummary invoice, QStringView todayIso, QWidget *parent = nullptr);

    const InvoiceSummary &invoice() const { return _invoice; }

signals:
    void payRequested(const vorlek::InvoiceSummary &invoice);
    void openRequested(const vorlek::InvoiceSummary &invoice);

private:
    InvoiceSummary _invoice;
};

}  // namespace vorlek::features
