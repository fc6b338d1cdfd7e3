# Precompiled headers: most of the build is the same headers parsed again in every file (the
# records, the database and provider templates, the theme, Qt, GoogleTest), so each layer parses
# them once. Every header a layer precompiles is one it may include. The test programs share
# one precompiled header, built by vorlek_test_pch with the tests' exact flags.
option(VORLEK_PCH "Precompile the headers each layer includes most" ON)

set(VORLEK_PCH_CORE <QString> <QByteArray> <QList> <QHash> <QDateTime> <QObject> <QCoroTask>
  <nlohmann/json.hpp> <functional> <memory> <optional> <vector>)
set(VORLEK_PCH_DATA ${VORLEK_PCH_CORE} [["domain/records.h"]] [["data/database/app_database.h"]]
  [["data/database/record_codec.h"]])
set(VORLEK_PCH_KIT ${VORLEK_PCH_DATA} <QWidget> <QPainter> <QVBoxLayout> <QHBoxLayout> <QKeyEvent>
  <QMouseEvent> <QPointer> [["shared/theme/theme.h"]] [["shared/ui/theme_access.h"]])
set(VORLEK_PCH_FRAME ${VORLEK_PCH_KIT} [["app/providers/provider_container.h"]]
  [["app/providers/run_providers.h"]])
set(VORLEK_PCH_FEATURES ${VORLEK_PCH_FRAME} [["app/pages/app_context.h"]]
  [["app/providers/ledger_providers.h"]] [["app/providers/provider_watcher.h"]]
  [["shared/ui/label.h"]] [["shared/ui/button.h"]])
set(VORLEK_PCH_TESTS ${VORLEK_PCH_FEATURES} <gtest/gtest.h> <QTest> <QSignalSpy> <QApplication>
  <QLineEdit> [["support/coro.h"]] [["support/temp_folder.h"]])

function(vorlek_precompile target)
  if(VORLEK_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# The target whose precompiled header the tests reuse: it links and compiles as a test does.
function(vorlek_test_pch_target name)
  if(NOT VORLEK_PCH)
    return()
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header of the test programs is built with this file.\n")
  add_library(${name} STATIC ${source})
  target_precompile_headers(${name} PRIVATE ${VORLEK_PCH_TESTS})
endfunction()

# Reusing another target's precompiled header needs the same language and optimisation flags and
# at least the macros it was built with.
function(vorlek_reuse_pch target pch_target)
  if(VORLEK_PCH)
    target_precompile_headers(${target} REUSE_FROM ${pch_target})
  endif()
endfunction()
