# Our own targets compile with the full warning set; CI turns them into errors.
function(vorlek_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(VORLEK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Collects the sources of one folder tree, leaving out the backends of other platforms. The
# paths are relative, so that a checkout inside a folder named linux or windows keeps them all.
function(vorlek_collect_sources out_var)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
      ${dir}/*.cpp ${dir}/*.h)
    list(APPEND result ${found})
  endforeach()
  if(WIN32)
    list(FILTER result EXCLUDE REGEX "(^|/)linux/")
  else()
    list(FILTER result EXCLUDE REGEX "(^|/)windows/")
  endif()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# The data path (reads, records, the finance rules, the providers) runs over every row of a
# profile: it is compiled at -O2 even in the release build that saves compile time at -O1
# (scripts/build.sh) for the screens and the tests.
function(vorlek_hot_path target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O2>)
  endif()
endfunction()
