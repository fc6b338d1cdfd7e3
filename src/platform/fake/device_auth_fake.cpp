/*
 * Answers at once from preset flags; verification succeeds only when both flags are set.
 */
#include "platform/fake/device_auth_fake.h"

namespace vorlek::platform {

QCoro::Task<bool> FakeDeviceAuth::available()
{
    co_return _available;
}

QCoro::Task<bool> FakeDeviceAuth::authenticate(QString reason)
{
    _reasons.append(reason);
    co_return _available && _verifies;
}

}  // namespace vorlek::platform
