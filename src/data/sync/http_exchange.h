#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <chrono>
#include <memory>
#include <optional>

namespace vorlek {

// One answer of an HTTP server, or none when no answer came (no connection, a transport
// failure, the time limit).
struct HttpAnswer {
    int status = 0;
    QByteArray body;
    // The raw value of a header, looked up without regard to case; none when absent.
    std::optional<QByteArray> dateHeader;
};

// A request that gets no answer for this long counts as one without answer, so a silent
// server never holds a sync for ever.
inline constexpr std::chrono::seconds httpTransferLimit{60};

// Sends one request with the given method and body and waits for its whole answer. Redirects
// are not followed: an authorisation header must never travel on to another address.
QCoro::Task<std::optional<HttpAnswer>> exchange(std::shared_ptr<QNetworkAccessManager> network, QNetworkRequest request,
    QByteArray verb, QByteArray body = {});

}  // namespace vorlek
