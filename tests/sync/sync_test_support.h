#pragma once

#include "google_stand_in.h"

#include "core/clock.h"
#include "core/countdown.h"
#include "data/sync/google_auth.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <chrono>
#include <memory>
#include <vector>

namespace vorlek::test {

// How a countdown was started. Kept apart from the countdown, whose owner may delete it before
// the test looks.
struct CountdownStarts {
    std::chrono::milliseconds lastLength{0};
    int count = 0;
};

// A countdown that only expires when the test says so; it records how it was started.
class ManualCountdown final : public Countdown {
public:
    explicit ManualCountdown(std::shared_ptr<CountdownStarts> starts) : _starts(std::move(starts)) {}

    void start(std::chrono::milliseconds length) override
    {
        _active = true;
        _starts->lastLength = length;
        ++_starts->count;
    }
    void stop() override { _active = false; }
    bool isActive() const override { return _active; }
    void expire()
    {
        _active = false;
        emit expired();
    }

    std::chrono::milliseconds lastLength() const { return _starts->lastLength; }
    int starts() const { return _starts->count; }

private:
    std::shared_ptr<CountdownStarts> _starts;
    bool _active = false;
};

// Hands out manual countdowns, in the order they were made: a view of each, valid while its
// owner keeps it, and its starts, valid for the test's whole length.
struct ManualCountdowns {
    std::vector<ManualCountdown *> made;
    std::vector<std::shared_ptr<const CountdownStarts>> starts;

    CountdownFactory factory()
    {
        return [this] {
            auto record = std::make_shared<CountdownStarts>();
            auto countdown = std::make_unique<ManualCountdown>(record);
            made.push_back(countdown.get());
            starts.push_back(std::move(record));
            return std::unique_ptr<Countdown>(std::move(countdown));
        };
    }
};

// A "browser" that follows the authorization address, redirects included, like a real one.
inline BrowserLauncher followingBrowser(std::shared_ptr<QNetworkAccessManager> network)
{
    return [network](QUrl url) -> QCoro::Task<void> {
        QNetworkReply *reply = network->get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        co_return;
    };
}

inline GoogleAuthServices standInAuth(const GoogleStandIn &standIn, std::shared_ptr<QNetworkAccessManager> network,
    std::shared_ptr<const Clock> clock, BrowserLauncher browser)
{
    GoogleAuthServices services;
    services.config = standIn.config();
    services.network = std::move(network);
    services.clock = std::move(clock);
    services.openBrowser = std::move(browser);
    return services;
}

}  // namespace vorlek::test
