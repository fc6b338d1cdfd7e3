/*
 * Compares two sets of invoices keyed by card id, so that tests can hold an incremental result
 * against one computed from scratch.
 */
#pragma once

#include "domain/card_invoices.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QList>
#include <QString>

namespace vorlek::test {

using Invoices = QHash<QString, QList<InvoiceSummary>>;

// Every card's invoices, field by field, as one computation against another.
inline void expectSameInvoices(const Invoices &made, const Invoices &fresh)
{
    // A failed ASSERT returns from this helper only; the calling test goes on with its next step.
    ASSERT_EQ(made.size(), fresh.size());
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
        // A card absent from made yields an empty list, which the size check then compares before
        // at(i) is used on both lists.
        const QList<InvoiceSummary> &mine = made.value(it.key());
        ASSERT_EQ(mine.size(), it->size()) << it.key().toStdString();
        for (qsizetype i = 0; i < mine.size(); ++i) {
            const InvoiceSummary &a = mine.at(i);
            const InvoiceSummary &b = it->at(i);
            SCOPED_TRACE((it.key() + QLatin1Char(' ') + b.monthKey).toStdString());
            EXPECT_EQ(a.card, b.card);
            EXPECT_EQ(a.monthKey, b.monthKey);
            EXPECT_EQ(a.closingDate, b.closingDate);
            EXPECT_EQ(a.dueDate, b.dueDate);
            EXPECT_EQ(a.chargesCents, b.chargesCents);
            EXPECT_EQ(a.creditsCents, b.creditsCents);
            EXPECT_EQ(a.paymentsCents, b.paymentsCents);
            EXPECT_EQ(a.status, b.status);
            EXPECT_EQ(a.itemCount(), b.itemCount());
            EXPECT_EQ(a.items(), b.items());
        }
    }
}

}  // namespace vorlek::test
