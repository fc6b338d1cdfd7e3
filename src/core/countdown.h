#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace vorlek {

// A one-shot wait that code with long limits (the sign-in's 300 s, the automatic sync's
// timers) starts and restarts; tests hand in one they expire themselves.
class Countdown : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts the wait anew, dropping any wait that was running.
    virtual void start(std::chrono::milliseconds length) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void expired();
};

// The real one, over a single-shot QTimer.
class TimerCountdown final : public Countdown {
    Q_OBJECT

public:
    explicit TimerCountdown(QObject *parent = nullptr);

    void start(std::chrono::milliseconds length) override;
    void stop() override;
    bool isActive() const override;

private:
    QTimer _timer;
};

using CountdownFactory = std::function<std::unique_ptr<Countdown>()>;

inline CountdownFactory timerCountdowns()
{
    return [] { return std::make_unique<TimerCountdown>(); };
}

}  // namespace vorlek
