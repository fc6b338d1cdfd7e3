#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace vorlek {

// Base of every error this application raises on purpose. The message of the user-facing
// kinds is the pt-BR text shown as it stands; no secret ever enters a message.
class VorlekError : public std::runtime_error {
public:
    explicit VorlekError(const QString &message) : std::runtime_error(message.toStdString()), _message(message) {}
    const QString &message() const { return _message; }

private:
    QString _message;
};

// A failed validation; the message is shown to the user.
class ArgumentError : public VorlekError {
public:
    using VorlekError::VorlekError;
};

// A refusal that depends on stored state ("O banco está bloqueado.", a category in use, ...).
class StateError : public VorlekError {
public:
    using VorlekError::VorlekError;
};

// Data that do not have the expected form ("Arquivo criptografado inválido", bad JSON, ...).
class FormatError : public VorlekError {
public:
    using VorlekError::VorlekError;
};

// A password or key that does not open an encrypted container (or the data were altered).
class WrongSecretException : public VorlekError {
public:
    WrongSecretException() : VorlekError(QStringLiteral("Senha incorreta.")) {}
};

// A backup that cannot be used; the message is shown to the user.
class BackupException : public VorlekError {
public:
    using VorlekError::VorlekError;
};

// A failed call to the cloud store, with the HTTP status when there was an answer.
class CloudException : public VorlekError {
public:
    explicit CloudException(const QString &message, std::optional<int> status = std::nullopt)
        : VorlekError(message), _status(status) {}
    std::optional<int> status() const { return _status; }

private:
    std::optional<int> _status;
};

// The Google access is no longer valid.
class CloudAuthException : public CloudException {
public:
    using CloudException::CloudException;
};

}  // namespace vorlek
