#include "shared/ui/guarded_flow.h"

#include "core/errors.h"
#include "shared/ui/snack_bar.h"

#include <QDebug>
#include <QWidget>

namespace vorlek::ui {

namespace {

// Holds its own copy of the maker, so what the flow's maker captured lives as long as the flow.
QCoro::Task<void> settle(FlowGuard guard, FlowMaker makeFlow, FlowErrorSink onError)
{
    try {
        co_await makeFlow(guard);
    } catch (const FlowCancelled &) {
        // The page or form went away mid-flow: nothing is left to tell.
    } catch (...) {
        const QString text = userMessage(std::current_exception());
        if (guard.alive() && onError) {
            onError(text);
        }
    }
}

}  // namespace

QString genericFailureMessage()
{
    return QStringLiteral("Não foi possível concluir a operação. Tente novamente.");
}

QString userMessage(const std::exception_ptr &error)
{
    if (!error) {
        return genericFailureMessage();
    }
    try {
        std::rethrow_exception(error);
    } catch (const VorlekError &known) {
        if (known.hasDetail()) {
            qWarning().noquote() << "Falha de uma operação:" << known.detail();
        }
        return known.message();
    } catch (const std::exception &other) {
        qWarning().noquote() << "Falha de uma operação:" << other.what();
    } catch (...) {
        qWarning().noquote() << "Falha de uma operação sem descrição";
    }
    return genericFailureMessage();
}

void FlowGuard::check() const
{
    if (!alive()) {
        throw FlowCancelled();
    }
}

void runGuarded(QObject *owner, const FlowMaker &makeFlow, FlowErrorSink onError)
{
    const FlowGuard guard(owner);
    // The settling task runs up to its first suspension and keeps its own frame alive.
    settle(guard, makeFlow, std::move(onError));
}

QCoro::Task<void> awaitGuarded(QObject *owner, FlowMaker makeFlow, FlowErrorSink onError)
{
    return settle(FlowGuard(owner), std::move(makeFlow), std::move(onError));
}

void runGuarded(QWidget *page, const FlowMaker &makeFlow)
{
    const QPointer<QWidget> target(page);
    runGuarded(static_cast<QObject *>(page), makeFlow, [target](const QString &text) {
        if (target != nullptr) {
            showMessage(target, text);
        }
    });
}

}  // namespace vorlek::ui
