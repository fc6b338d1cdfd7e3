#pragma once

#include "data/vault/profile_registry.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>

#include <functional>
#include <memory>

namespace vorlek::test {

// Holds whoever passes it until `open`, so that a test can start another operation while one
// waits at a known step.
class Gate : public QObject {
    Q_OBJECT

public:
    bool reached() const { return _reached; }
    void open()
    {
        _open = true;
        emit opened();
    }
    QCoro::Task<void> pass()
    {
        _reached = true;
        if (!_open) {
            co_await qCoro(this, &Gate::opened);
        }
    }

signals:
    void opened();

private:
    bool _reached = false;
    bool _open = false;
};

// A registry whose next save waits at a gate.
class GatedRegistry final : public ProfileRegistry {
public:
    explicit GatedRegistry(std::shared_ptr<ProfileRegistry> inner) : _inner(std::move(inner)) {}

    void holdNextSave(Gate *gate) { _gate = gate; }

    QCoro::Task<ProfileList> load() override { return _inner->load(); }
    QCoro::Task<void> save(ProfileList list) override
    {
        if (Gate *gate = std::exchange(_gate, nullptr)) {
            co_await gate->pass();
        }
        co_await _inner->save(std::move(list));
    }

private:
    std::shared_ptr<ProfileRegistry> _inner;
    Gate *_gate = nullptr;
};

// Runs the event loop until `condition` holds, for at most ten seconds.
inline bool spinUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(10'000);
    QEventLoop loop;
    while (!condition() && !deadline.hasExpired()) {
        loop.processEvents(QEventLoop::AllEvents, 50);
    }
    return condition();
}

}  // namespace vorlek::test
