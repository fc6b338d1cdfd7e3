/*
 * Turns a captured exception into one line of Portuguese by rethrowing it and matching its type,
 * most specific handlers first.
 */
#include "messages.h"

#include "core/errors.h"

#include <QDebug>

namespace vorlek::dev {

QString failureMessage(const std::exception_ptr &failure)
{
    try {
        // The pointer must not be null: rethrowing a null exception_ptr is undefined.
        std::rethrow_exception(failure);
    } catch (const VorlekError &error) {
        if (error.hasDetail()) {
            qDebug().noquote() << "detalhe:" << error.detail();
        }
        return error.message();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Memória insuficiente.");
    } catch (const std::exception &error) {
        qDebug().noquote() << "detalhe:" << error.what();
    } catch (...) {
    }
    return QStringLiteral("Erro inesperado.");
}

}  // namespace vorlek::dev
