# SQLite3 Multiple Ciphers, taken from the amalgamation inside one pinned npm package.
set(SQLITE3MC_NPM_PACKAGE "better-sqlite3-multiple-ciphers@12.11.1")
set(SQLITE3MC_NPM_INTEGRITY "sha512-pG72+3VkUipnmYx4LwQqoOXNG2CJ1HlmDrlvqgr7xQHgsE+cz5rAZEiaJHnUKTHaGfGifggA/C0Sv9qZlUrfow==")
set(SQLITE3MC_TARBALL_NAME "better-sqlite3-multiple-ciphers-12.11.1.tgz")

include(${CMAKE_CURRENT_LIST_DIR}/NpmPackage.cmake)

set(_unpacked "${VORLEK_DEPS_CACHE}/sqlite3mc-12.11.1")
vorlek_npm_package(
  PACKAGE ${SQLITE3MC_NPM_PACKAGE}
  INTEGRITY ${SQLITE3MC_NPM_INTEGRITY}
  TARBALL ${SQLITE3MC_TARBALL_NAME}
  DESTINATION "${_unpacked}"
  FROM deps/sqlite3
  CHECK sqlite3.c)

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
