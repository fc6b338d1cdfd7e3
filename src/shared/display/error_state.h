#pragma once

#include <QScrollArea>

#include <functional>

namespace vorlek::ui {

class Button;
class Label;

// What a screen shows where it has nothing to show because its data failed: the pt-BR text,
// whole however long (centred, at most 560 wide, scrolling on a screen too short for it), and a
// "Tentar novamente" button while there is a retry.
class ErrorState : public QScrollArea {
    Q_OBJECT

public:
    explicit ErrorState(QWidget *parent = nullptr);

    void setError(const QString &text, std::function<void()> retry);
    QString text() const;
    bool canRetry() const { return static_cast<bool>(_retryAction); }

private:
    Label *_text;
    Button *_retry;
    std::function<void()> _retryAction;
};

}  // namespace vorlek::ui
