#pragma once

#include "shared/display/row_text.h"
#include "shared/icons/glyph.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace vorlek::ui {

// Which colour an amount of a row is drawn in.
enum class AmountKind { plain, income, expense, transfer, muted };

// What one row of a list shows, computed by each feature from its record with a pure function
// (testable without widgets). A heading row (a day of a transaction list) shows only its title
// and cannot be selected or activated. Ids must be unique within a list: updates are applied by id.
struct ListRow {
    QString id = {};
    QString title = {};
    // Money in it is a part the view masks while values are hidden (`RowText::appendMoney`).
    RowText subtitle = {};
    std::optional<qint64> amountCents = {};
    AmountKind amountKind = AmountKind::plain;
    // A "+" before a positive amount.
    bool amountSign = false;
    // A short word under the amount, such as "Pendente".
    QString mark = {};
    // The leading avatar: the icon of a stored key on a colour circle; `glyph`, when set, stands
    // in for the key (a transfer's swap icon). No key and no glyph: no avatar.
    QString iconKey = {};
    Glyph glyph = {};
    quint32 color = 0;
    bool heading = false;
    // What a feature's own delegate paints beyond these fields (a budget's limit and level); a
    // type with == so that a change of it updates the row.
    QVariant extra = {};

    bool hasAvatar() const { return !iconKey.isEmpty() || !glyph.isNull(); }
    bool operator==(const ListRow &) const = default;

    static ListRow headingRow(QString id, QString title)
    {
        ListRow row;
        row.id = std::move(id);
        row.title = std::move(title);
        row.heading = true;
        return row;
    }
};

using ListRows = QList<ListRow>;

}  // namespace vorlek::ui

Q_DECLARE_METATYPE(vorlek::ui::ListRow)
