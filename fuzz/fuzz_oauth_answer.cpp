// Google's token and user-info answers, as the sign-in and the renewal read them. The first byte
// picks the status, the rest is the body. An answer is taken as tokens or refused with a
// GoogleAuthException only; taken tokens have an access token and expire "expires_in" seconds
// after receipt, never on the wrong side of it; the e-mail lookup never fails.
#include "data/sync/google_auth.h"
#include "support.h"

#include <QJsonObject>

#include <array>
#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static constexpr std::array<int, 8> statuses{200, 200, 200, 200, 400, 401, 500, 302};
    const auto [choice, body] = vorlek::fuzz::splitChoice(data, size);
    const vorlek::HttpAnswer answer{statuses[choice % statuses.size()], body, std::nullopt};
    const vorlek::DateTime now = vorlek::DateTime::fromUtc(QDate(2025, 3, 4), QTime(12, 0)).toLocal();

    try {
        const std::optional<QJsonObject> object = vorlek::tokenAnswerObject(answer);
        if (!object) {
            if (answer.status != 400 && answer.status != 401) {
                vorlek::fuzz::fail();
            }
        } else {
            if (answer.status != 200) {
                vorlek::fuzz::fail();
            }
            const vorlek::GoogleTokens tokens =
                vorlek::tokensFromAnswer(*object, now, vorlek::refreshTokenOf(*object), QString());
            const QJsonValue expires = object->value(QLatin1String("expires_in"));
            const double seconds = expires.isDouble() && std::isfinite(expires.toDouble()) ? expires.toDouble() : 3600.0;
            qint64 lifetime = 0;
            if (__builtin_sub_overflow(tokens.expiresAt.microsecondsSinceEpoch(), now.microsecondsSinceEpoch(), &lifetime)
                || tokens.accessToken.isEmpty() || (seconds >= 1 && lifetime <= 0) || (seconds <= -1 && lifetime >= 0)
                || (std::abs(seconds) < 1e9 && lifetime != static_cast<qint64>(std::trunc(seconds)) * 1'000'000)) {
                vorlek::fuzz::fail();
            }
        }
    } catch (const vorlek::GoogleAuthException &) {
    }
    const QString email = vorlek::emailFromAnswer(answer);
    if (!email.isEmpty() && answer.status != 200) {
        vorlek::fuzz::fail();
    }
    return 0;
}
