# Files taken from pinned npm packages. A package's tarball is fetched with `npm pack`, checked
# against its registry integrity (sha512) and cached outside the source tree, in
# VORLEK_DEPS_CACHE; it is never committed. The wanted paths are unpacked once beside it.

if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_vorlek_cache_default "$ENV{XDG_CACHE_HOME}/vorlek")
else()
  set(_vorlek_cache_default "$ENV{HOME}/.cache/vorlek")
endif()
set(VORLEK_DEPS_CACHE "${_vorlek_cache_default}" CACHE PATH "Where fetched dependency tarballs are kept")

function(_vorlek_npm_integrity file out_var)
  find_program(NODE_PROGRAM node REQUIRED)
  execute_process(
    COMMAND ${NODE_PROGRAM} -e "const c=require('crypto'),f=require('fs');process.stdout.write('sha512-'+c.createHash('sha512').update(f.readFileSync(process.argv[1])).digest('base64'))" "${file}"
    OUTPUT_VARIABLE digest RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Could not compute the integrity of ${file}")
  endif()
  set(${out_var} "${digest}" PARENT_SCOPE)
endfunction()

# vorlek_npm_package(PACKAGE name@version INTEGRITY sha512-... TARBALL file.tgz
#                    DESTINATION dir [FROM folder-in-package] CHECK file-in-destination)
# Leaves the package's folder FROM (the whole package without it) as DESTINATION, unless CHECK
# is there already.
function(vorlek_npm_package)
  cmake_parse_arguments(N "" "PACKAGE;INTEGRITY;TARBALL;DESTINATION;FROM;CHECK" "" ${ARGN})
  foreach(required PACKAGE INTEGRITY TARBALL DESTINATION CHECK)
    if(NOT N_${required})
      message(FATAL_ERROR "vorlek_npm_package: ${required} is missing")
    endif()
  endforeach()
  if(EXISTS "${N_DESTINATION}/${N_CHECK}")
    return()
  endif()
  file(MAKE_DIRECTORY "${VORLEK_DEPS_CACHE}")
  set(tarball "${VORLEK_DEPS_CACHE}/${N_TARBALL}")
  if(NOT EXISTS "${tarball}")
    find_program(NPM_PROGRAM npm REQUIRED)
    message(STATUS "Fetching ${N_PACKAGE} with npm pack")
    execute_process(
      COMMAND ${NPM_PROGRAM} pack ${N_PACKAGE} --silent
      WORKING_DIRECTORY "${VORLEK_DEPS_CACHE}"
      OUTPUT_QUIET
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT EXISTS "${tarball}")
      message(FATAL_ERROR "npm pack ${N_PACKAGE} failed")
    endif()
  endif()
  _vorlek_npm_integrity("${tarball}" actual)
  if(NOT actual STREQUAL N_INTEGRITY)
    file(REMOVE "${tarball}")
    message(FATAL_ERROR
      "The tarball of ${N_PACKAGE} does not match its pinned integrity.\n"
      "  expected: ${N_INTEGRITY}\n  actual:   ${actual}\n"
      "The download was removed; configure again to fetch it anew.")
  endif()
  set(inside "package")
  if(N_FROM)
    set(inside "package/${N_FROM}")
  endif()
  string(MAKE_C_IDENTIFIER "${N_TARBALL}" scratch)
  set(extract "${VORLEK_DEPS_CACHE}/extract-${scratch}")
  file(REMOVE_RECURSE "${extract}")
  file(ARCHIVE_EXTRACT INPUT "${tarball}" DESTINATION "${extract}" PATTERNS "${inside}/*")
  if(NOT EXISTS "${extract}/${inside}/${N_CHECK}")
    file(REMOVE_RECURSE "${extract}")
    message(FATAL_ERROR "${N_PACKAGE} has no ${N_CHECK} in ${inside}")
  endif()
  file(REMOVE_RECURSE "${N_DESTINATION}")
  file(RENAME "${extract}/${inside}" "${N_DESTINATION}")
  file(REMOVE_RECURSE "${extract}")
endfunction()
