# The fonts the program draws with, bundled as Qt resources so that nothing depends on what the
# system has installed: Material Icons in its filled and outlined styles, and Roboto in the
# weights the theme uses. Both come from pinned npm packages (NpmPackage.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/NpmPackage.cmake)

# Google's own icon fonts, with the code points of Google's catalogue; the package ships them as
# WOFF only, which Qt does not read on every system, so the TrueType inside is rebuilt here.
set(_icon_fonts_dir "${VORLEK_DEPS_CACHE}/material-icons-1.13.14")
vorlek_npm_package(
  PACKAGE "material-icons@1.13.14"
  INTEGRITY "sha512-kZOfc7xCC0rAT8Q3DQixYAeT+tBqZnxkseQtp2bxBxz7q5pMAC+wmit7vJn1g/l7wRU+HEPq23gER4iPjGs5Cg=="
  TARBALL "material-icons-1.13.14.tgz"
  DESTINATION "${_icon_fonts_dir}"
  FROM iconfont
  CHECK material-icons-outlined.woff)

set(VORLEK_ICON_FONTS_DIR "${CMAKE_BINARY_DIR}/fonts")
file(MAKE_DIRECTORY "${VORLEK_ICON_FONTS_DIR}")
find_program(NODE_PROGRAM node REQUIRED)
foreach(pair "material-icons=MaterialIcons" "material-icons-outlined=MaterialIcons-Outlined")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 woff)
  list(GET pair 1 ttf)
  set(input "${_icon_fonts_dir}/${woff}.woff")
  set(output "${VORLEK_ICON_FONTS_DIR}/${ttf}.ttf")
  if(NOT EXISTS "${output}" OR "${input}" IS_NEWER_THAN "${output}"
     OR "${CMAKE_CURRENT_LIST_DIR}/woff_to_ttf.js" IS_NEWER_THAN "${output}")
    execute_process(COMMAND ${NODE_PROGRAM} "${CMAKE_CURRENT_LIST_DIR}/woff_to_ttf.js" "${input}" "${output}"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      file(REMOVE "${output}")
      message(FATAL_ERROR "Could not rebuild ${ttf}.ttf from ${input}")
    endif()
  endif()
endforeach()

set(VORLEK_ROBOTO_DIR "${VORLEK_DEPS_CACHE}/roboto-0.4.3")
vorlek_npm_package(
  PACKAGE "@expo-google-fonts/roboto@0.4.3"
  INTEGRITY "sha512-kX3wmpmu06fN1yOwYWMdjYJWNUYW6xUiAGeHbvPzzSEb3A3j23JelQ3tAgwQNKgEKRq6wtMmzixy2r7y9c8dsA=="
  TARBALL "expo-google-fonts-roboto-0.4.3.tgz"
  DESTINATION "${VORLEK_ROBOTO_DIR}"
  CHECK 400Regular/Roboto_400Regular.ttf)

# Resource alias => file. The theme uses weights 400 to 800, upright only.
set(VORLEK_FONT_RESOURCES
  "MaterialIcons.ttf=${VORLEK_ICON_FONTS_DIR}/MaterialIcons.ttf"
  "MaterialIcons-Outlined.ttf=${VORLEK_ICON_FONTS_DIR}/MaterialIcons-Outlined.ttf")
foreach(weight 400Regular 500Medium 600SemiBold 700Bold 800ExtraBold)
  list(APPEND VORLEK_FONT_RESOURCES "Roboto_${weight}.ttf=${VORLEK_ROBOTO_DIR}/${weight}/Roboto_${weight}.ttf")
endforeach()

# vorlek_add_font_resources(target): the fonts under ":/fonts/" of the target.
function(vorlek_add_font_resources target)
  set(files)
  foreach(entry IN LISTS VORLEK_FONT_RESOURCES)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 alias)
    list(GET pair 1 file)
    set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${alias}")
    list(APPEND files "${file}")
  endforeach()
  qt_add_resources(${target} vorlek_fonts PREFIX "/fonts" FILES ${files})
endfunction()
