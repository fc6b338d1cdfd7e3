#pragma once

#include <QString>

namespace vorlek {

// The folder that holds the registry, the profile databases and the protected store's file.
class AppSupportFolder {
public:
    virtual ~AppSupportFolder() = default;
    // The folder's path, created (mode 0700) with any missing parents when it does not exist.
    // Raises StateError when it cannot be created.
    virtual QString path() const = 0;
};

}  // namespace vorlek
