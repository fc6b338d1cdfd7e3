#pragma once

#include <QString>
#include <QStringView>

#include <QtGlobal>

namespace vorlek {

// How `formatCents` writes an amount: "R$", a no-break space, then the amount.
struct CentsFormat {
    bool showPlusSign = false;
    bool withSymbol = true;
};

// Money text of an amount in cents: "R$ 1.234,56", "-R$ 0,07", "+R$ 5,00" (with
// `showPlusSign`), "1.000.000,00" (without symbol). Zero never carries a sign.
QString formatCents(qint64 cents, CentsFormat format = {});

// The cents named by the ASCII digits of any text (at most the first 13, so the value fits
// every amount field); no digit gives 0. Never negative: a minus sign is one more non-digit.
qint64 parseCents(QStringView text);

// What an amount field shows after an edit: the formatted text and the caret offset.
struct CentsFieldEdit {
    QString text;
    qsizetype caret = 0;
};

// Keeps an amount field in money form while the user types: the previous value is ignored,
// the new text is read digit by digit from the cent end and the caret goes to the end. Typing
// 1, 2, 3 shows 0,01, 0,12, 1,23; a letter or a fourteenth digit changes nothing.
class CentsInputFormatter {
public:
    CentsFieldEdit format(QStringView newText) const;
};

}  // namespace vorlek
