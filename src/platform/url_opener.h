#pragma once

#include <QCoroTask>
#include <QUrl>

namespace vorlek::platform {

// Opens a web address in the desktop's browser. True when the browser was started; the
// native half refuses every scheme but http and https.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual QCoro::Task<bool> open(QUrl url) = 0;
};

}  // namespace vorlek::platform
