#include "features/lock/lock_texts.h"

#include <algorithm>

namespace vorlek::features {

QString formatWait(std::chrono::microseconds wait)
{
    // Rounded up, so a wait that has just begun reads its full length and "0 s" only shows at its end.
    const auto seconds = std::max<qint64>(0, std::chrono::ceil<std::chrono::seconds>(wait).count());
    if (seconds < 60) {
        return QStringLiteral("%1 s").arg(seconds);
    }
    return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
}

QString waitMessage(std::chrono::microseconds wait)
{
    return QStringLiteral("Muitas tentativas. Aguarde %1.").arg(formatWait(wait));
}

QString wrongPinMessage(int failures)
{
    const int left = failuresBeforeWait - failures;
    if (left < 1) {
        return QStringLiteral("PIN incorreto.");
    }
    const QString attempts = left == 1 ? QStringLiteral("Resta 1 tentativa")
                                       : QStringLiteral("Restam %1 tentativas").arg(left);
    return QStringLiteral("PIN incorreto. ") + attempts + QStringLiteral(" antes de uma espera.");
}

}  // namespace vorlek::features
