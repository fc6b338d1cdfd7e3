#pragma once

#include "platform/url_opener.h"

#include <QList>

namespace vorlek::platform {

// Remembers every address it was asked to open instead of starting a browser.
class FakeUrlOpener final : public UrlOpener {
public:
    const QList<QUrl> &opened() const { return _opened; }

    QCoro::Task<bool> open(QUrl url) override;

private:
    QList<QUrl> _opened;
};

}  // namespace vorlek::platform
