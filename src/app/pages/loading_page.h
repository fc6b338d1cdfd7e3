#pragma once

#include <QWidget>

namespace vorlek::app {

// Shown at "/loading" while the session reads the profile registry: a spinner and nothing else.
class LoadingPage final : public QWidget {
    Q_OBJECT
public:
    explicit LoadingPage(QWidget *parent = nullptr);
};

}  // namespace vorlek::app
