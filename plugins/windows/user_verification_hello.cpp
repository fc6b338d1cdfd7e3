#include "plugins/user_verification_plugin.h"

// The C++/WinRT projection comes with the Windows SDK; mingw-w64 ships none.
#if __has_include(<winrt/Windows.Security.Credentials.UI.h>)

#include <QGuiApplication>
#include <QPromise>
#include <QWindow>
#include <QCoroFuture>

#include <windows.h>

#include <UserConsentVerifierInterop.h>
#include <winrt/Windows.Foundation.h>
#include <winrt/Windows.Security.Credentials.UI.h>

#pragma comment(lib, "windowsapp")

namespace vorlek::plugins {

namespace {

using winrt::Windows::Foundation::AsyncStatus;
using winrt::Windows::Foundation::IAsyncOperation;
using winrt::Windows::Security::Credentials::UI::UserConsentVerificationResult;
using winrt::Windows::Security::Credentials::UI::UserConsentVerifier;
using winrt::Windows::Security::Credentials::UI::UserConsentVerifierAvailability;

// Hands the outcome of a WinRT operation to the UI thread's event loop as a QFuture, so that
// the caller awaits it without blocking.
template<typename Result, typename Outcome>
QFuture<bool> whenDone(IAsyncOperation<Result> operation, Outcome isSuccess)
{
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    operation.Completed([promise, isSuccess](const IAsyncOperation<Result> &done, AsyncStatus status) {
        bool success = false;
        try {
            success = status == AsyncStatus::Completed && isSuccess(done.GetResults());
        } catch (...) {
            success = false;
        }
        promise->addResult(success);
        promise->finish();
    });
    return future;
}

HWND promptOwner()
{
    const QWindow *window = QGuiApplication::focusWindow();
    if (window == nullptr && !QGuiApplication::topLevelWindows().isEmpty()) {
        window = QGuiApplication::topLevelWindows().first();
    }
    return window != nullptr ? reinterpret_cast<HWND>(window->winId()) : nullptr;
}

// Windows Hello: whatever it accepts (face, fingerprint, PIN) counts as verified.
class HelloUserVerifier final : public UserVerifier {
public:
    QCoro::Task<bool> isSupported() override
    {
        QFuture<bool> answer;
        try {
            answer = whenDone(UserConsentVerifier::CheckAvailabilityAsync(), [](UserConsentVerifierAvailability availability) {
                return availability == UserConsentVerifierAvailability::Available;
            });
        } catch (...) {
            co_return false;
        }
        co_return co_await answer;
    }

    QCoro::Task<bool> verify(QString reason) override
    {
        QFuture<bool> answer;
        try {
            // A desktop program must name its window, or the prompt opens behind it.
            const auto interop = winrt::get_activation_factory<UserConsentVerifier, IUserConsentVerifierInterop>();
            const winrt::hstring message(reinterpret_cast<const wchar_t *>(reason.utf16()), static_cast<uint32_t>(reason.size()));
            IAsyncOperation<UserConsentVerificationResult> operation{nullptr};
            winrt::check_hresult(interop->RequestVerificationForWindowAsync(
                promptOwner(), reinterpret_cast<HSTRING>(winrt::get_abi(message)),
                winrt::guid_of<IAsyncOperation<UserConsentVerificationResult>>(), winrt::put_abi(operation)));
            answer = whenDone(operation, [](UserConsentVerificationResult result) {
                return result == UserConsentVerificationResult::Verified;
            });
        } catch (...) {
            co_return false;
        }
        co_return co_await answer;
    }
};

}  // namespace

std::shared_ptr<UserVerifier> makeSystemUserVerifier()
{
    return std::make_shared<HelloUserVerifier>();
}

}  // namespace vorlek::plugins

#else

namespace vorlek::plugins {

namespace {

// A build without the projection cannot reach Windows Hello: it answers as a computer without
// Hello does, and the app leaves the option out.
class UnavailableUserVerifier final : public UserVerifier {
public:
    QCoro::Task<bool> isSupported() override { co_return false; }
    QCoro::Task<bool> verify(QString) override { co_return false; }
};

}  // namespace

std::shared_ptr<UserVerifier> makeSystemUserVerifier()
{
    return std::make_shared<UnavailableUserVerifier>();
}

}  // namespace vorlek::plugins

#endif
