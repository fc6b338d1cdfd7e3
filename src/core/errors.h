#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace vorlek {

// Base of every error this application raises on purpose. The message is the pt-BR text shown
// to the person as it stands. An error found below what a person can act on (a damaged row, a
// refusal of SQLite) also carries the developer's own account of it, in English: `detail()`,
// which is also `what()`, is for the debug output only and no screen shows it. No secret ever
// enters either text.
class VorlekError : public std::runtime_error {
public:
    explicit VorlekError(const QString &message) : std::runtime_error(message.toStdString()), _message(message) {}
    VorlekError(const QString &message, const QString &detail)
        : std::runtime_error(detail.toStdString()), _message(message), _detail(detail)
    {
    }
    const QString &message() const { return _message; }
    // What went wrong for the developer; the message when the error carries no account of its own.
    const QString &detail() const { return _detail.isEmpty() ? _message : _detail; }
    bool hasDetail() const { return !_detail.isEmpty(); }

private:
    QString _message;
    QString _detail;
};

// The message of a stored entry that cannot be read (a NULL where a value must be, a value of
// the wrong kind, an unknown name), wherever in the profile it is.
inline QString damagedEntryMessage()
{
    return QStringLiteral("O arquivo deste perfil tem um registro danificado.");
}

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
