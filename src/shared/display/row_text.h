#pragma once

#include <QList>
#include <QString>

#include <variant>

namespace vorlek::ui {

// A line of a row (its subtitle) that may name money. Amounts stay cents until the view paints
// the line, so the view masks them while values are hidden: a feature never formats money into
// a row's text itself. Plain text converts implicitly.
class RowText {
public:
    struct Money {
        qint64 cents = 0;
        // A "+" before a positive amount.
        bool sign = false;
        bool operator==(const Money &) const = default;
    };

    RowText() = default;
    RowText(QString text);  // implicit: plain text is a row text

    RowText &append(const QString &text);
    RowText &appendMoney(qint64 cents, bool sign = false);

    bool isEmpty() const { return _parts.isEmpty(); }
    bool namesMoney() const;
    // The line as painted: each amount in the money format, or its hidden form.
    QString shown(bool valuesHidden) const;

    bool operator==(const RowText &) const = default;

private:
    QList<std::variant<QString, Money>> _parts;
};

}  // namespace vorlek::ui
