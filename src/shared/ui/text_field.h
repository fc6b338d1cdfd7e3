#pragma once

#include <QWidget>

class QLineEdit;

namespace vorlek::ui {

class Label;

// A filled text field: its label at the top of the field, an optional prefix and suffix around
// the typed text, and one line below for an error (in the error colour) or a help text.
class TextField : public QWidget {
    Q_OBJECT

public:
    explicit TextField(const QString &label = {}, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setLabel(const QString &label);
    // The name assistive tools give the field while it shows no label of its own (an amount
    // under the form's heading, the one field of a dialog named by its title).
    void setAccessibleLabel(const QString &name);
    void setPlaceholder(const QString &placeholder);
    void setPrefix(const QString &prefix);
    void setSuffix(const QString &suffix);
    void setHelperText(const QString &helper);
    // An empty text clears the error.
    void setErrorText(const QString &error);
    QString errorText() const { return _error; }
    bool hasError() const { return !_error.isEmpty(); }
    // A limit on the length, with the "n/max" counter shown when asked.
    void setMaxLength(int maxLength, bool showCounter = false);

    QLineEdit *lineEdit() const { return _edit; }

signals:
    void textChanged(const QString &text);
    void returnPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refreshLine();
    void refreshAccessibleName();
    void applyTheme();
    QRect fieldRect() const;

    Label *_label;
    Label *_prefix;
    QLineEdit *_edit;
    Label *_suffix;
    Label *_line;
    Label *_counter;
    QString _error;
    QString _helper;
    QString _accessibleLabel;
    bool _showCounter = false;
};

}  // namespace vorlek::ui
