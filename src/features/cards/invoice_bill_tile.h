#pragma once

#include "domain/card_invoices.h"
#include "shared/display/list_row.h"

#include <QWidget>

#include <functional>

namespace vorlek::ui {
class Button;
}

namespace vorlek::features {

// The row of one card invoice still to pay, for lists of bills: the card, the status in its
// colour with the due date, what is owed, and "Pagar", which opens the payment form. A tap on
// the row itself runs the caller's action (its card's detail).
class InvoiceBillTile : public QWidget {
    Q_OBJECT

public:
    InvoiceBillTile(InvoiceSummary invoice, std::function<void()> onTap, QWidget *parent = nullptr);
    const InvoiceSummary &invoice() const { return _invoice; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pay();

    InvoiceSummary _invoice;
    std::function<void()> _onTap;
    ui::Button *_pay;
};

}  // namespace vorlek::features
