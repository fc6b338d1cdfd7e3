#pragma once

#include "platform/app_support_folder.h"

#include <QDir>

#include <utility>

namespace vorlek {

// An application-support folder at a given path, for tests.
class FixedAppSupportFolder final : public AppSupportFolder {
public:
    explicit FixedAppSupportFolder(QString path) : _path(std::move(path)) {}
    QString path() const override
    {
        QDir().mkpath(_path);
        return _path;
    }

private:
    QString _path;
};

}  // namespace vorlek
