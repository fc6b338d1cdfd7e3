#pragma once

#include "platform/app_support_folder.h"

namespace vorlek {

// The current user's data folder followed by the company and product names: on Linux
// $XDG_DATA_HOME (default ~/.local/share), on Windows the roaming application data.
class UserAppSupportFolder final : public AppSupportFolder {
public:
    UserAppSupportFolder();
    // For tests: the same names below another root.
    explicit UserAppSupportFolder(QString root);

    QString path() const override;

    // A folder name that every system accepts: each character a folder name cannot hold
    // becomes "_", trailing dots and blanks are cut.
    static QString sanitisedFolderName(const QString &name);

private:
    QString _root;
};

// The platform's data root of the current user (backends under linux/ and windows/).
QString userDataRoot();

}  // namespace vorlek
