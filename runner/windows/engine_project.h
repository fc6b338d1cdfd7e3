#pragma once

#include "engine/engine_api.h"

#include <string>
#include <vector>

namespace vorlek::runner {

// What the engine runs, as paths under the folder next to the executable.
struct EngineProject {
    std::string assetsPath;
    std::string icuDataPath;
    std::string appLibraryPath;
    std::vector<std::string> entryArguments;

    static EngineProject InFolder(const std::string &folder)
    {
        return {folder + "\\assets", folder + "\\icudtl.dat", folder + "\\app.dll", {}};
    }
};

}  // namespace vorlek::runner
