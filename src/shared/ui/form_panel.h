#pragma once

#include "shared/ui/guarded_flow.h"

#include <QWidget>

class QVBoxLayout;

namespace vorlek::ui {

class Button;
class Label;

// The body of a form for `showAdaptiveForm`: its title, the fields, one line for the form's
// message (in the error colour, above the main button) and the main button. The button and Enter
// in a field run the submit flow; a busy flag, raised before the flow's first await, refuses
// every further run until the flow ends, and once the form is closing none runs again, so Enter
// pressed twice or a double click stores once.
class FormPanel : public QWidget {
    Q_OBJECT

public:
    FormPanel(const QString &title, const QString &submitLabel, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubmitLabel(const QString &label);
    Button *submitButton() const { return _submit; }

    // Adds a field under the previous ones; Enter in a text field submits.
    template<typename Field>
    Field *addField(Field *field)
    {
        addFieldWidget(field);
        return field;
    }
    void addFieldWidget(QWidget *field);
    QVBoxLayout *fields() const { return _fields; }

    // What the main button and Enter run, with a guard on this form. Its error becomes the form's
    // message line (`userMessage`); the form stays open and usable again.
    void setSubmit(FlowMaker submit);
    void submit();
    bool isBusy() const { return _busy; }
    void setBusy(bool busy);
    // No run after this (the form is closing, or its work is done).
    void markDone();
    bool isDone() const;

    // A message under its field (a text field or a drop-down); an empty text clears it.
    static void setFieldError(QWidget *field, const QString &text);
    // The form's line above the main button; an empty text hides it. A message scrolls into view
    // with the button where the form is taller than the window.
    void setFormError(const QString &text);
    QString formError() const;

signals:
    void busyChanged(bool busy);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void revealFormError();

    Label *_title;
    QVBoxLayout *_fields;
    Label *_formError;
    Button *_submit;
    FlowMaker _submitFlow;
    bool _busy = false;
    bool _done = false;
};

}  // namespace vorlek::ui
