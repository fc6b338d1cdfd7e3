#pragma once

#include "shared/ui/text_field.h"

namespace vorlek::ui {

// Keeps a text field in money form while the user types, through `CentsInputFormatter`: digits
// fill from the cent end and the caret stays at the end.
void bindCentsInput(TextField &field);

// The amount field: "R$ " before the digits, kept in money form while typing; the value is
// never negative (forms carry the sign apart).
class CentsField : public TextField {
    Q_OBJECT

public:
    explicit CentsField(const QString &label = {}, QWidget *parent = nullptr);

    qint64 cents() const;
    void setCents(qint64 cents);

signals:
    // Only for the user's edits.
    void centsEdited(qint64 cents);
};

}  // namespace vorlek::ui
