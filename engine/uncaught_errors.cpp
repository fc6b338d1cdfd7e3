/*
 * Turns an exception that escapes event delivery into one warning. notify catches it and describes
 * the event and its receiver, then reportUncaughtError adds the text of the exception, which it
 * can read only while the catch block is still running.
 */
#include "engine/uncaught_errors.h"

#include <QDebug>
#include <QEvent>
#include <QMetaEnum>

#include <exception>

namespace vorlek::engine {

namespace {

QString describeCurrentError()
{
    const std::exception_ptr current = std::current_exception();
    // Outside a catch block the pointer is null, and a null pointer must not be rethrown.
    if (!current) {
        return QStringLiteral("nenhum erro em curso");
    }
    // An exception_ptr does not reveal its type, so it is thrown again for the catch clauses to
    // sort.
    try {
        std::rethrow_exception(current);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("erro de tipo desconhecido");
    }
}

QString describeDelivery(const QObject *receiver, const QEvent *event)
{
    const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
    // Null for a type without a name: a custom event 1001 is shown as its number.
    const char *typeName = types.valueToKey(event->type());
    // A paint event for a QLabel named title gives: evento Paint para QLabel "title".
    QString text = QStringLiteral("evento %1 para %2")
                       .arg(typeName != nullptr ? QString::fromLatin1(typeName) : QString::number(int(event->type())),
                            QString::fromLatin1(receiver->metaObject()->className()));
    if (!receiver->objectName().isEmpty()) {
        text += QStringLiteral(" \"%1\"").arg(receiver->objectName());
    }
    return text;
}

}  // namespace

void reportUncaughtError(const QString &where) noexcept
{
    try {
        qWarning().noquote() << QStringLiteral("Erro não tratado em %1 — %2").arg(where, describeCurrentError());
    } catch (...) {
        // Reporting must never raise a second error of its own.
    }
}

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportUncaughtError(describeDelivery(receiver, event));
    }
    // The event counts as handled: nothing else should act on it half done.
    return true;
}

}  // namespace vorlek::engine
