# Run by ctest (cmake -P): preprocesses one include at a time with a layer's own include path and
# checks that a header of a lower or the same layer is found and one of a higher layer is not;
# likewise for the Qt modules a layer may use (a header in <> is a system one).
#   -DCXX=<compiler> -DVIEWS=<build>/src/layers -DWORK=<scratch folder>
set(cases
  "vorlek_core|core/money.h|found"
  "vorlek_core|domain/enums.h|refused"
  "vorlek_domain|domain/records.h|found"
  "vorlek_domain|data/database/app_database.h|refused"
  "vorlek_data|data/database/app_database.h|found"
  "vorlek_data|platform/protected_store.h|found"
  "vorlek_data|platform/sealed_file_store.h|refused"
  "vorlek_data|shared/theme/theme.h|refused"
  "vorlek_platform|app/app_root.h|refused"
  "vorlek_kit|shared/theme/theme_controller.h|found"
  "vorlek_kit|app/app_root.h|refused"
  "vorlek_frame|app/app_root.h|found"
  "vorlek_frame|features/feature_routes.h|refused"
  "vorlek_features|features/feature_routes.h|found"
  "vorlek_core|<QString>|found"
  "vorlek_core|<QWidget>|refused"
  "vorlek_core|<QtWidgets/QWidget>|refused"
  "vorlek_core|<QtDBus/QDBusConnection>|refused"
  "vorlek_core|<QtGui/QColor>|refused"
  "vorlek_domain|<QtNetwork/QNetworkReply>|refused"
  "vorlek_domain|<QtConcurrent/QtConcurrentRun>|refused"
  "vorlek_domain|<QWidget>|refused"
  "vorlek_domain|<QtWidgets/QWidget>|refused"
  "vorlek_domain|<QDBusConnection>|refused"
  "vorlek_domain|<QtDBus/QDBusConnection>|refused"
  "vorlek_data|<QNetworkAccessManager>|found"
  "vorlek_data|<QtConcurrent/QtConcurrentRun>|found"
  "vorlek_data|<QWidget>|refused"
  "vorlek_data|<QtWidgets/QWidget>|refused"
  "vorlek_data|<QDBusConnection>|refused"
  "vorlek_data|<QtDBus/QDBusConnection>|refused"
  "vorlek_data|<QtGui/QImage>|refused"
  "vorlek_platform|<QtWidgets/QWidget>|found"
  "vorlek_kit|<QWidget>|found")

file(MAKE_DIRECTORY ${WORK})
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 layer)
  list(GET parts 1 header)
  list(GET parts 2 expected)
  file(STRINGS ${VIEWS}/${layer}.includes dirs)
  set(flags)
  foreach(dir IN LISTS dirs)
    list(APPEND flags -I${dir})
  endforeach()
  string(MAKE_C_IDENTIFIER "${layer}_${header}" probe)
  set(probe ${WORK}/${probe}.cpp)
  if(header MATCHES "^<(.*)>$")
    set(header ${CMAKE_MATCH_1})
    file(WRITE ${probe} "#include <${header}>\n")
  else()
    file(WRITE ${probe} "#include \"${header}\"\n")
  endif()
  execute_process(COMMAND ${CXX} -std=c++20 -fPIC -E -o /dev/null ${flags} ${probe}
    RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(expected STREQUAL "found" AND NOT result EQUAL 0)
    string(APPEND failures "${layer} cannot include ${header}:\n${errors}\n")
  elseif(expected STREQUAL "refused")
    if(result EQUAL 0)
      string(APPEND failures "${layer} can include ${header}, a header of a layer or Qt module above it\n")
    elseif(NOT errors MATCHES "${header}'? ?(file not found|: No such file)")
      string(APPEND failures "${layer} including ${header} failed for another reason:\n${errors}\n")
    endif()
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
