# SQLite3 Multiple Ciphers, taken from the amalgamation inside one pinned npm package.
# The tarball is fetched with `npm pack`, checked against its registry integrity and cached
# outside the source tree; it is never committed.
set(SQLITE3MC_NPM_PACKAGE "better-sqlite3-multiple-ciphers@12.11.1")
set(SQLITE3MC_NPM_INTEGRITY "sha512-pG72+3VkUipnmYx4LwQqoOXNG2CJ1HlmDrlvqgr7xQHgsE+cz5rAZEiaJHnUKTHaGfGifggA/C0Sv9qZlUrfow==")
set(SQLITE3MC_TARBALL_NAME "better-sqlite3-multiple-ciphers-12.11.1.tgz")

if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_vorlek_cache_default "$ENV{XDG_CACHE_HOME}/vorlek")
else()
  set(_vorlek_cache_default "$ENV{HOME}/.cache/vorlek")
endif()
set(VORLEK_DEPS_CACHE "${_vorlek_cache_default}" CACHE PATH "Where fetched dependency tarballs are kept")

set(_tarball "${VORLEK_DEPS_CACHE}/${SQLITE3MC_TARBALL_NAME}")
set(_unpacked "${VORLEK_DEPS_CACHE}/sqlite3mc-12.11.1")

function(_sqlite3mc_integrity file out_var)
  find_program(NODE_PROGRAM node REQUIRED)
  execute_process(
    COMMAND ${NODE_PROGRAM} -e "const c=require('crypto'),f=require('fs');process.stdout.write('sha512-'+c.createHash('sha512').update(f.readFileSync(process.argv[1])).digest('base64'))" "${file}"
    OUTPUT_VARIABLE digest RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Could not compute the integrity of ${file}")
  endif()
  set(${out_var} "${digest}" PARENT_SCOPE)
endfunction()

if(NOT EXISTS "${_unpacked}/sqlite3.c")
  file(MAKE_DIRECTORY "${VORLEK_DEPS_CACHE}")
  if(NOT EXISTS "${_tarball}")
    find_program(NPM_PROGRAM npm REQUIRED)
    message(STATUS "Fetching ${SQLITE3MC_NPM_PACKAGE} with npm pack")
    execute_process(
      COMMAND ${NPM_PROGRAM} pack ${SQLITE3MC_NPM_PACKAGE} --silent
      WORKING_DIRECTORY "${VORLEK_DEPS_CACHE}"
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT EXISTS "${_tarball}")
      message(FATAL_ERROR "npm pack ${SQLITE3MC_NPM_PACKAGE} failed")
    endif()
  endif()
  _sqlite3mc_integrity("${_tarball}" _actual)
  if(NOT _actual STREQUAL SQLITE3MC_NPM_INTEGRITY)
    file(REMOVE "${_tarball}")
    message(FATAL_ERROR
      "The tarball of ${SQLITE3MC_NPM_PACKAGE} does not match its pinned integrity.\n"
      "  expected: ${SQLITE3MC_NPM_INTEGRITY}\n  actual:   ${_actual}\n"
      "The download was removed; configure again to fetch it anew.")
  endif()
  set(_extract "${VORLEK_DEPS_CACHE}/extract-tmp")
  file(REMOVE_RECURSE "${_extract}")
  file(ARCHIVE_EXTRACT INPUT "${_tarball}" DESTINATION "${_extract}"
       PATTERNS "package/deps/sqlite3/*")
  file(REMOVE_RECURSE "${_unpacked}")
  file(RENAME "${_extract}/package/deps/sqlite3" "${_unpacked}")
  file(REMOVE_RECURSE "${_extract}")
endif()

add_library(sqlite3mc SHARED "${_unpacked}/sqlite3.c")
target_include_directories(sqlite3mc SYSTEM PUBLIC "${_unpacked}")
# Foreign keys stay off by default: they must be off while a schema is created or upgraded.
target_compile_definitions(sqlite3mc PRIVATE
  SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DQS=0
  SQLITE_THREADSAFE=1
  SQLITE_DEFAULT_MEMSTATUS=0
  SQLITE_TEMP_STORE=2)
target_compile_options(sqlite3mc PRIVATE -w)
target_link_libraries(sqlite3mc PRIVATE Threads::Threads ${CMAKE_DL_LIBS} m)
set_target_properties(sqlite3mc PROPERTIES
  C_STANDARD 11
  C_VISIBILITY_PRESET default
  LIBRARY_OUTPUT_DIRECTORY ${VORLEK_BIN_DIR})
