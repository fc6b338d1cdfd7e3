#pragma once

#include "core/crypto/secret_key.h"
#include "platform/sealed_file_store.h"

#include <QObject>

#include <optional>

namespace vorlek {

// Seals with AES-256-GCM under a random 32-byte master key kept as one Secret Service item
// (through qtkeychain, never with its plain-text fallback). Sealed form: nonce | tag | ciphertext.
class KeyringSealer final : public QObject, public StoreSealer {
    Q_OBJECT

public:
    // service names the keyring item; tests pass their own.
    explicit KeyringSealer(QString service = defaultService());

    QCoro::Task<void> prepare(bool storeFileExists) override;
    QByteArray seal(const QByteArray &plain) const override;
    QByteArray unseal(const QByteArray &sealed) const override;

    static QString defaultService();
    static inline const QString itemKey = QStringLiteral("protected-store-master-key");

Q_SIGNALS:
    void fetchFinished();

private:
    QCoro::Task<void> fetchKey(bool storeFileExists);
    QCoro::Task<void> createKey();

    QString _service;
    std::optional<crypto::SecretKey> _key;
    bool _fetching = false;
};

}  // namespace vorlek
