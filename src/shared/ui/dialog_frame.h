#pragma once

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace vorlek::ui {

class Label;

// The inside of an alert-style dialog: a headline, the body and a row of actions at the end.
class DialogFrame : public QWidget {
    Q_OBJECT

public:
    explicit DialogFrame(const QString &title = {}, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QVBoxLayout *body() const { return _body; }
    // Actions line up at the right, in the order added.
    void addAction(QWidget *action);

private:
    Label *_title;
    QVBoxLayout *_body;
    QHBoxLayout *_actions;
};

}  // namespace vorlek::ui
