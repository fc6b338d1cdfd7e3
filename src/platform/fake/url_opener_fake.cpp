/*
 * Records the address and reports success without checking the URL.
 */
#include "platform/fake/url_opener_fake.h"

namespace vorlek::platform {

QCoro::Task<bool> FakeUrlOpener::open(QUrl url)
{
    _opened.append(url);
    co_return true;
}

}  // namespace vorlek::platform
