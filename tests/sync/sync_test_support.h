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

// A countdown that only expires when the test says so; it remembers how it was started.
class ManualCountdown final : public Countdown {
public:
    void start(std::chrono::milliseconds length) override
    {
        _active = true;
        lastLength = length;
        ++starts;
    }
    void stop() override { _active = false; }
    bool isActive() const override { return _active; }
    void expire()
    {
        _active = false;
        emit expired();
    }

    std::chrono::milliseconds lastLength{0};
    int starts = 0;

private:
    bool _active = false;
};

// Hands out manual countdowns and keeps a view of each, in the order they were made.
struct ManualCountdowns {
    std::vector<ManualCountdown *> made;

    CountdownFactory factory()
    {
        return [this] {
            auto countdown = std::make_unique<ManualCountdown>();
            made.push_back(countdown.get());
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
