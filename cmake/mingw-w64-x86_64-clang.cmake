# Cross-compiles 64-bit Windows programs with Debian's clang 14 against the mingw-w64 headers,
# import libraries and the libstdc++ of g++-mingw-w64-x86-64-posix, linking with lld. Clang, not
# GCC 12: GCC 12 destroys some temporaries of a co_await expression twice (see scripts/build.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_mingw x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES clang-14 clang REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES clang++-14 clang++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_mingw}-windres REQUIRED)
set(CMAKE_C_COMPILER_TARGET ${_mingw})
set(CMAKE_CXX_COMPILER_TARGET ${_mingw})

# Clang 14 does not find mingw-w64's GCC on Debian (its folder is named 12-posix) and would
# fall back to the host's C++ headers: name libstdc++'s folders and libgcc's explicitly.
find_program(_mingw_gcc NAMES ${_mingw}-gcc-posix REQUIRED)
execute_process(COMMAND ${_mingw_gcc} -print-libgcc-file-name OUTPUT_VARIABLE _libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(_gcc_dir ${_libgcc} DIRECTORY)
set(_cxx ${_gcc_dir}/include/c++)
# GCC's libstdc++ and Qt keep thread_local variables in emulated TLS (std::call_once reaches
# them from headers): clang must use the same, or such code does not link.
set(CMAKE_C_FLAGS_INIT "-femulated-tls")
set(CMAKE_CXX_FLAGS_INIT "-femulated-tls -nostdinc++ -isystem ${_cxx} -isystem ${_cxx}/${_mingw} -isystem ${_cxx}/backward")
# libstdc++ of the posix flavour uses winpthreads, which the driver does not add; lld resolves
# archives in any order, so naming it first is enough.
set(_link "-fuse-ld=lld -L${_gcc_dir} -lpthread")
set(CMAKE_EXE_LINKER_FLAGS_INIT ${_link})
set(CMAKE_SHARED_LINKER_FLAGS_INIT ${_link})
set(CMAKE_MODULE_LINKER_FLAGS_INIT ${_link})

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages only from the Windows prefixes (Qt's toolchain file adds its own and the others).
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
