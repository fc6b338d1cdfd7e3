/*
 * Stacks a wrapping headline, a body column that callers fill through body() and a row of actions,
 * hiding the headline while its text is empty.
 */
#include "shared/ui/dialog_frame.h"

#include "shared/ui/label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vorlek::ui {

DialogFrame::DialogFrame(const QString &title, QWidget *parent)
    : QWidget(parent),
      _title(new Label(title, &ui::TextTheme::headlineSmall)),
      _body(new QVBoxLayout),
      _actions(new QHBoxLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(16);
    _title->setWordWrap(true);
    _title->setVisible(!title.isEmpty());
    column->addWidget(_title);
    _body->setSpacing(12);
    column->addLayout(_body);
    _actions->setSpacing(8);
    // The stretch goes in before any action and takes the spare width, so addAction() only has to
    // append.
    _actions->addStretch(1);
    column->addSpacing(8);
    column->addLayout(_actions);
}

void DialogFrame::setTitle(const QString &title)
{
    _title->setText(title);
    _title->setVisible(!title.isEmpty());
}

void DialogFrame::addAction(QWidget *action)
{
    _actions->addWidget(action);
}

}  // namespace vorlek::ui
