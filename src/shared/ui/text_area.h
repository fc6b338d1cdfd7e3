#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace vorlek::ui {

class Label;

// A filled field for a few lines of text: it grows from its least to its most lines, then
// scrolls; a length limit, with its "n/max" counter when asked, and one line for an error.
class TextArea : public QWidget {
    Q_OBJECT

public:
    explicit TextArea(const QString &label = {}, int minimumLines = 1, int maximumLines = 3, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setMaxLength(int maxLength, bool showCounter = false);
    void setErrorText(const QString &error);
    QPlainTextEdit *editor() const { return _edit; }

signals:
    void textChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void enforceLimit();
    void fitHeight();
    void refreshLine();
    void applyTheme();

    Label *_label;
    QPlainTextEdit *_edit;
    Label *_line;
    Label *_counter;
    QWidget *_field;
    QString _error;
    int _minimumLines;
    int _maximumLines;
    int _maxLength = -1;
    bool _showCounter = false;
};

}  // namespace vorlek::ui
