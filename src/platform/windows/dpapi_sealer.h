#pragma once

#include "platform/sealed_file_store.h"

namespace vorlek {

// Seals with DPAPI under the current user's credentials; no key of our own exists.
class DpapiSealer final : public StoreSealer {
public:
    QCoro::Task<void> prepare(bool storeFileExists) override;
    QByteArray seal(const QByteArray &plain) const override;
    QByteArray unseal(const QByteArray &sealed) const override;
};

}  // namespace vorlek
