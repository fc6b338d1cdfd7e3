/*
 * Sends one HTTP request through Qt's network stack and suspends the calling coroutine until the
 * reply has finished, then copies out what callers need.
 */
#include "data/sync/http_exchange.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>

namespace vorlek {

QCoro::Task<std::optional<HttpAnswer>> exchange(std::shared_ptr<QNetworkAccessManager> network, QNetworkRequest request,
    QByteArray verb, QByteArray body)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(std::chrono::milliseconds(httpTransferLimit).count()));
    const std::unique_ptr<QNetworkReply> reply(network->sendCustomRequest(request, verb, body));
    co_await qCoro(reply.get()).waitForFinished();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A 404 or 500 has a status too and is returned as an answer; only a reply without a status
    // gives none.
    if (!status.isValid() || status.toInt() <= 0) {
        co_return std::nullopt;
    }
    HttpAnswer answer;
    answer.status = status.toInt();
    answer.body = reply->readAll();
    if (reply->hasRawHeader("Date")) {
        answer.dateHeader = reply->rawHeader("Date");
    }
    co_return answer;
}

}  // namespace vorlek
