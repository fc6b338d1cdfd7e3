#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vorlek::features {

using PinEntered = std::function<QCoro::Task<void>(QString pin)>;

// A fresh, empty 6-digit PIN entry showing `error` under its dots; it follows the keyboard's
// digits and calls `onEntered` with the six digits.
QWidget *createPinEntry(PinEntered onEntered, const std::optional<QString> &error, QWidget *parent);

}  // namespace vorlek::features
