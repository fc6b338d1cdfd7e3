#!/usr/bin/env bash
# Builds the whole Windows program on Debian 12 and tests it under Wine:
#   1. the toolchain, once, into ${XDG_CACHE_HOME:-~/.cache}/vorlek/ (keyed by the pinned
#      versions): Qt 6 (Core, Gui, Widgets, Network with Schannel, Concurrent, Test and the
#      windows and offscreen platform plug-ins), OpenSSL 3 and QCoro, each cross-built from
#      Debian's source package; GoogleTest from /usr/src/googletest; nlohmann-json's headers;
#   2. vorlek.exe, data/app.dll, the engine, the plug-ins, vorlek-dev.exe and the test programs
#      into build/windows-full/, and the program folder as it ships in build/windows-full/Vorlek/;
#   3. the test groups under Wine on a virtual display.
#   4. with --program: the shipped folder's vorlek.exe under Wine on Xvfb, walked through its
#      onboarding, a restart with the PIN and a backup export and import.
# Usage: scripts/windows-build.sh [--toolchain-only | --no-tests | --program] [TEST_GROUP...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/windows-full"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vorlek"
mingw=x86_64-w64-mingw32
# The machine is shared: every build takes four jobs at most, at the lowest priority, unless
# VORLEK_JOBS and VORLEK_NICE say otherwise.
jobs=${VORLEK_JOBS:-$(($(nproc) < 4 ? $(nproc) : 4))}
niceness=${VORLEK_NICE:-19}
stage=all
groups=()
for argument in "$@"; do
  case "$argument" in
    --toolchain-only) stage=toolchain ;;
    --no-tests) stage=build ;;
    --program) stage=program ;;
    -*) echo "unknown option: $argument" >&2; exit 2 ;;
    *) groups+=("$argument") ;;
  esac
done

# Pinned sources: Debian source package, version, and the SHA-256 of each file apt fetches.
# QCoro comes from trixie: its bookworm tarball (0.8.0) is not served by every mirror, and
# 0.12.0 asks for Qt 6.2 or later.
qt_version=6.4.2+dfsg-10
qt_files=(
  "qt6-base_6.4.2+dfsg-10.dsc 1b4b5c8610a553d4211fa81e268b1a3b0a6339ae5444fdb7e60d7616da651970"
  "qt6-base_6.4.2+dfsg.orig.tar.xz 4f14b89a9463a540fd84a6718b8519a2297119b454ef547721015a9e9019ae9e"
  "qt6-base_6.4.2+dfsg-10.debian.tar.xz d1a2621b1acb1606db7274ccdb96654564cea04af836c5b86da94e150714d16c"
)
openssl_version=3.0.20-1~deb12u2
openssl_files=(
  "openssl_3.0.20-1~deb12u2.dsc a614474a2773c23b10c0d65f4eccbcf93fdac4749afb7c26d76e1b0340154d3d"
  "openssl_3.0.20.orig.tar.gz c80a01dfc70ece4dc21168932c37739042d404d46ccc81a5986dd75314ecda6f"
  "openssl_3.0.20-1~deb12u2.debian.tar.xz 7279efe85c359500c95aa88347e3395dd303d7566e2bb818d80d96e0c3bb9629"
)
qcoro_version=0.12.0-1+deb13u1
qcoro_files=(
  "qcoro_0.12.0.orig.tar.gz 809afafab61593f994c005ca6e242300e1e3e7f4db8b5d41f8c642aab9450fbc"
  "qcoro_0.12.0-1+deb13u1.debian.tar.xz 5d80fa2035d670c6c89a8fc22317d235ec9eba665a0a1aab24249140e50b1e9e"
)
# Bump when a build recipe below changes: the build folders are configured again.
recipe=1
# The cache's folders are named by these versions; remove one to build it again.
qt_prefix="$cache/qt-$qt_version-mingw64"
openssl_prefix="$cache/openssl-$openssl_version-mingw64"
qcoro_prefix="$cache/qcoro-$qcoro_version-mingw64"
gtest_prefix="$cache/googletest-$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo none)-mingw64"
json_prefix="$cache/nlohmann-json-$(dpkg-query -W -f='${Version}' nlohmann-json3-dev 2>/dev/null || echo none)"
gcc_dir=$(dirname "$("$mingw-gcc-posix" -print-libgcc-file-name 2>/dev/null || echo /nonexistent/x)")

log() { echo "[$(date +%H:%M:%S)] $*"; }
seconds_since() { echo $(($(date +%s) - $1)); }
# Runs one build step at the build's priority and appends its wall, user and system seconds to
# $cache/build-times.log: the README's build times for other core counts come from those figures.
timed() {
  local step=$1
  shift
  mkdir -p "$cache"
  /usr/bin/time -a -o "$cache/build-times.log" -f "$(date -u +%FT%TZ) $step jobs=$jobs wall=%e user=%U sys=%S" \
    nice -n "$niceness" "$@"
}

install_missing_packages() {
  "$root/scripts/install-deps.sh"
  local extra=(lld dpkg-dev xvfb xauth wine64)
  local missing=()
  for package in "${extra[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  if ((${#missing[@]})); then
    local sudo=""
    if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# apt with a source list of our own: deb-src entries on the mirror the system already uses for
# Debian, and a state folder in the cache, so that the system's lists stay as they are.
apt_dir="$cache/apt"
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=root")

system_debian_mirror() {
  # The first http(s) URI of a deb entry for Debian itself in the system's lists.
  local uri
  uri=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
    | awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) { print $i; exit } }' | grep -v security | head -n1 || true)
  if [[ -z "$uri" ]]; then
    uri=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '/^URIs:/ { print $2 }' | grep -v security | head -n1 || true)
  fi
  [[ -n "$uri" ]] || { echo "no Debian mirror in the system's apt lists" >&2; exit 1; }
  echo "$uri"
}

prepare_apt() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
  local mirror
  mirror=$(system_debian_mirror)
  printf 'deb-src %s bookworm main\ndeb-src %s trixie main\n' "$mirror" "$mirror" >"$apt_dir/sources.list.new"
  if ! cmp -s "$apt_dir/sources.list.new" "$apt_dir/sources.list" || [[ -z "$(ls -A "$apt_dir/lists" | grep -v partial)" ]]; then
    mv "$apt_dir/sources.list.new" "$apt_dir/sources.list"
    apt-get "${apt_options[@]}" update -qq
  fi
  rm -f "$apt_dir/sources.list.new"
}

# Fetches the pinned files of one source package into $cache/src and checks every checksum.
fetch_source() {
  local package=$1 version=$2
  shift 2
  local entry name sum missing=0
  mkdir -p "$cache/src"
  for entry in "$@"; do
    [[ -f "$cache/src/${entry%% *}" ]] || missing=1
  done
  if ((missing)); then
    prepare_apt
    # A mirror may serve the tarballs and not the .dsc: the checksums below decide.
    (cd "$cache/src" && apt-get "${apt_options[@]}" source --download-only -qq "$package=$version") || true
  fi
  for entry in "$@"; do
    name=${entry%% *}
    sum=${entry##* }
    if [[ ! -f "$cache/src/$name" ]]; then
      echo "$package $version: $name could not be fetched" >&2
      exit 1
    fi
    if ! echo "$sum  $cache/src/$name" | sha256sum --check --quiet --strict; then
      # Removed, so that the next run fetches it again rather than failing on it for ever.
      rm -f "$cache/src/$name"
      echo "$package $version: $name does not match its pinned checksum and was removed" >&2
      exit 1
    fi
  done
}

# Unpacks a fetched package, with Debian's patches applied where its .dsc is. A folder already
# holding that version stays as it is, so that an interrupted build goes on where it stopped.
unpack_source() {
  local version=$1 dsc=$2 orig=$3 debian=$4 into=$5
  if [[ "$(cat "$into/.vorlek-unpacked" 2>/dev/null)" == "$version" ]]; then
    return
  fi
  rm -rf "$into"
  mkdir -p "$(dirname "$into")"
  if [[ -f "$cache/src/$dsc" ]]; then
    dpkg-source --no-check -x "$cache/src/$dsc" "$into" >/dev/null
  else
    mkdir -p "$into"
    tar -xf "$cache/src/$orig" -C "$into" --strip-components=1
    tar -xf "$cache/src/$debian" -C "$into"
  fi
  echo "$version" >"$into/.vorlek-unpacked"
}

# Applies one of our patches to an unpacked source, once.
apply_patch_once() {
  local source=$1 patch=$2 marker
  marker="$1/.vorlek-patched-$(basename "$2" .patch)"
  [[ -f "$marker" ]] && return
  patch -d "$source" -p1 --forward --quiet <"$patch"
  touch "$marker"
}

# Configures a CMake build folder unless it was configured for the same key (what is built, its
# version, the recipe number above and this checkout, whose toolchain files the folder names);
# a folder configured so is built on where it stopped.
configure_once() {
  local work=$1 key="$2 r$recipe $root"
  shift 2
  if [[ -f "$work/build.ninja" && "$(cat "$work/.vorlek-configured" 2>/dev/null)" == "$key" ]]; then
    return
  fi
  rm -rf "$work"
  mkdir -p "$work"
  timed "configure-$(basename "$work")" cmake -B "$work" -G Ninja "$@" >"$work/configure.log" 2>&1 || { tail -40 "$work/configure.log"; exit 1; }
  echo "$key" >"$work/.vorlek-configured"
}

built() { [[ -f "$1/.vorlek-complete" ]]; }

build_qt() {
  built "$qt_prefix" && return
  fetch_source qt6-base "$qt_version" "${qt_files[@]}"
  local source="$cache/work/qt6-base" work="$cache/work/qt-build"
  unpack_source "$qt_version" qt6-base_6.4.2+dfsg-10.dsc qt6-base_6.4.2+dfsg.orig.tar.xz qt6-base_6.4.2+dfsg-10.debian.tar.xz "$source"
  apply_patch_once "$source" "$root/scripts/windows-qt-without-wintab.patch"
  log "Qt $qt_version: configuring (log: $work/configure.log)"
  # Qt itself is built with mingw-w64's GCC; the tools (moc, rcc, uic) are the host's.
  # The bundled zlib, PCRE2, libpng, libjpeg, FreeType and HarfBuzz: nothing of the system's.
  configure_once "$work" "qt6-base $qt_version" -S "$source" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_sql=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_vulkan=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=ON \
    -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON
  log "Qt $qt_version: building with $jobs jobs (log: $work/build.log)"
  timed qt cmake --build "$work" --parallel "$jobs" >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; exit 1; }
  cmake --install "$work" >"$work/install.log" 2>&1
  touch "$qt_prefix/.vorlek-complete"
}

build_openssl() {
  built "$openssl_prefix" && return
  fetch_source openssl "$openssl_version" "${openssl_files[@]}"
  local source="$cache/work/openssl"
  unpack_source "$openssl_version" openssl_3.0.20-1~deb12u2.dsc openssl_3.0.20.orig.tar.gz openssl_3.0.20-1~deb12u2.debian.tar.xz "$source"
  log "OpenSSL $openssl_version: building (log: $source/build.log)"
  # Only libcrypto and libssl: the program uses libcrypto, Qt's TLS is Schannel.
  (cd "$source" \
    && timed openssl-configure ./Configure mingw64 --cross-compile-prefix=$mingw- --prefix="$openssl_prefix" --libdir=lib \
      shared no-tests no-legacy >configure.log 2>&1 \
    && timed openssl make -j"$jobs" build_libs >build.log 2>&1 \
    && make install_dev install_runtime_libs >install.log 2>&1)
  touch "$openssl_prefix/.vorlek-complete"
}

# The app's toolchain: clang for Windows, with Qt's toolchain file finding Qt and its host tools.
app_toolchain_options() {
  echo "-DCMAKE_TOOLCHAIN_FILE=$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake"
  echo "-DQT_CHAINLOAD_TOOLCHAIN_FILE=$root/cmake/mingw-w64-x86_64-clang.cmake"
  echo "-DQT_HOST_PATH=/usr"
  echo "-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake"
  # The other prefixes become find roots too, and nothing of the host's is found by mistake.
  echo "-DQT_ADDITIONAL_PACKAGES_PREFIX_PATH=$openssl_prefix;$qcoro_prefix;$gtest_prefix;$json_prefix"
}

build_qcoro() {
  built "$qcoro_prefix" && return
  fetch_source qcoro "$qcoro_version" "${qcoro_files[@]}"
  local source="$cache/work/qcoro" work="$cache/work/qcoro-build"
  unpack_source "$qcoro_version" none qcoro_0.12.0.orig.tar.gz qcoro_0.12.0-1+deb13u1.debian.tar.xz "$source"
  log "QCoro $qcoro_version: building (log: $work/build.log)"
  # Coroutine code: built with clang like the program, static so that nothing more ships. Its
  # export headers declare every symbol imported from a DLL unless told the library is static
  # (the program's CMake tells its users the same).
  mapfile -t toolchain < <(app_toolchain_options)
  configure_once "$work" "qcoro $qcoro_version static-define" -S "$source" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG -DQCOROCORE_STATIC_DEFINE -DQCORONETWORK_STATIC_DEFINE" \
    -DCMAKE_INSTALL_PREFIX="$qcoro_prefix" -DUSE_QT_VERSION=6 -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_TESTING=OFF -DQCORO_BUILD_TESTING=OFF -DQCORO_BUILD_EXAMPLES=OFF \
    -DQCORO_WITH_QTDBUS=OFF -DQCORO_WITH_QTWEBSOCKETS=OFF -DQCORO_WITH_QTQUICK=OFF \
    -DQCORO_WITH_QML=OFF -DQCORO_WITH_QTTEST=OFF
  timed qcoro cmake --build "$work" --parallel "$jobs" >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; exit 1; }
  cmake --install "$work" >"$work/install.log" 2>&1
  touch "$qcoro_prefix/.vorlek-complete"
}

build_googletest() {
  built "$gtest_prefix" && return
  local work="$cache/work/googletest-build"
  log "GoogleTest: building from /usr/src/googletest"
  configure_once "$work" "googletest $gtest_prefix emulated-tls" -S /usr/src/googletest \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64-clang.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$gtest_prefix" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  timed googletest cmake --build "$work" --parallel "$jobs" >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; exit 1; }
  cmake --install "$work" >/dev/null
  touch "$gtest_prefix/.vorlek-complete"
}

# Header-only: a copy of Debian's headers and CMake package under a prefix of its own, so that
# no host include folder reaches the Windows compiler.
stage_json() {
  built "$json_prefix" && return
  rm -rf "$json_prefix"
  mkdir -p "$json_prefix/include" "$json_prefix/lib/cmake"
  cp -r /usr/include/nlohmann "$json_prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$json_prefix/lib/cmake/"
  touch "$json_prefix/.vorlek-complete"
}

build_toolchain() {
  local started
  started=$(date +%s)
  build_openssl
  build_qt
  # Qt's own texts in Portuguese (qt6-translations-l10n, the same Qt version), where the test
  # programs' Qt looks for them.
  install -D -m 644 /usr/share/qt6/translations/qtbase_pt_BR.qm "$qt_prefix/translations/qtbase_pt_BR.qm"
  build_qcoro
  build_googletest
  stage_json
  log "toolchain ready in $(seconds_since "$started") s (cache: $cache)"
}

build_app() {
  local started
  started=$(date +%s)
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_BASEDIR="$root"
  local werror=OFF
  if [[ "${CI:-}" == "true" ]]; then werror=ON; fi
  mapfile -t toolchain < <(app_toolchain_options)
  # A fresh clone has no build/ folder yet, and the configure log sits beside build/windows-full.
  mkdir -p "$build"
  cmake -S "$root" -B "$build" -G Ninja "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DOPENSSL_ROOT_DIR="$openssl_prefix" -DOPENSSL_USE_STATIC_LIBS=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DVORLEK_BUILD_BENCH=OFF -DVORLEK_WERROR=$werror \
    -DVORLEK_TEST_TIMEOUT=1800 -DVORLEK_WALK_SLOWDOWN=10 >"$build.configure.log" 2>&1 \
    || { tail -40 "$build.configure.log"; exit 1; }
  timed app cmake --build "$build" --parallel "$jobs"
  log "program and tests built in $(seconds_since "$started") s"
  lay_out_program_folder
}

# The runtime the programs load: Qt's, OpenSSL's and mingw-w64's DLLs.
runtime_dlls() {
  local name
  for name in Qt6Core Qt6Gui Qt6Widgets Qt6Network Qt6Concurrent; do
    echo "$qt_prefix/bin/$name.dll"
  done
  echo "$openssl_prefix/bin/libcrypto-3-x64.dll"
  echo "$gcc_dir/libstdc++-6.dll"
  echo "$gcc_dir/libgcc_s_seh-1.dll"
  echo "/usr/$mingw/lib/libwinpthread-1.dll"
}

# build/windows-full/Vorlek/: the folder an installer would copy, and what the program run
# under Wine below is started from.
lay_out_program_folder() {
  local folder="$build/Vorlek"
  rm -rf "$folder"
  mkdir -p "$folder/data" "$folder/translations"
  cp "$build/bin/vorlek.exe" "$build/bin/libvorlek_engine.dll" "$build/bin/libsqlite3mc.dll" "$folder/"
  cp "$build/bin/data/app.dll" "$folder/data/"
  runtime_dlls | xargs cp -t "$folder/"
  local plugin
  for plugin in platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll \
    tls/qschannelbackend.dll tls/qcertonlybackend.dll imageformats/qico.dll imageformats/qjpeg.dll imageformats/qgif.dll; do
    if [[ -f "$qt_prefix/plugins/$plugin" ]]; then
      mkdir -p "$folder/$(dirname "$plugin")"
      cp "$qt_prefix/plugins/$plugin" "$folder/$plugin"
    fi
  done
  # Qt's own dialogs and messages in Portuguese, from qt6-translations-l10n.
  cp /usr/share/qt6/translations/qtbase_pt_BR.qm "$folder/translations/"
  printf '[Paths]\nPrefix=.\nPlugins=.\nTranslations=translations\n' >"$folder/qt.conf"
  log "program folder: $folder"
}

# Windows paths of the folders whose DLLs the programs in build/bin load.
wine_dll_path() {
  local folder joined=""
  for folder in "$qt_prefix/bin" "$openssl_prefix/bin" "$gcc_dir" "/usr/$mingw/lib" "$build/bin"; do
    joined+="Z:${folder//\//\\};"
  done
  echo "${joined%;}"
}

# Every ctest entry of the Windows build runs under Wine (the build's crossing emulator) on one
# virtual display. Groups that need a Linux service are not built for Windows at all.
# Under Wine the screen walk takes several times its Linux time (about 14 minutes on a busy
# machine), hence VORLEK_TEST_TIMEOUT=1800 in build_app; its heaviest turns (locking the large
# profile, opening its pages) take 4 to 13 times their Linux time, hence VORLEK_WALK_SLOWDOWN=10.
run_tests() {
  local started status=0
  started=$(date +%s)
  export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  WINEPATH=$(wine_dll_path)
  export WINEPATH
  if [[ ! -d "$WINEPREFIX" ]]; then
    wineboot --init >/dev/null 2>&1 || true
  fi
  local selection=()
  if ((${#groups[@]})); then
    selection=(-R "^($(IFS='|'; echo "${groups[*]}"))\$")
  fi
  # The prefix's server, desktop and services start first, on the display and with no test's
  # output: a test that started them would hand them its output pipe, and ctest would wait for
  # that test until the last Wine program of the run had ended.
  # A server still on its way out would refuse to start again, so it is waited for.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    wineserver -p >/dev/null 2>&1
    wine cmd /c exit >/dev/null 2>&1 </dev/null
    exec "$@"' start-wine \
    ctest --test-dir "$build" --output-on-failure --timeout 900 -j"$jobs" "${selection[@]}" || status=$?
  # The prefix's server would linger holding our output open.
  wineserver -k 2>/dev/null || true
  log "tests under Wine: $(seconds_since "$started") s"
  return $status
}

# The program from its shipped folder under Wine on a virtual display, walked through its first
# run, a restart and a backup round trip (scripts/windows-program-walk.sh); the screenshots and
# the program's output land in build/windows-full/program-walk/.
run_program() {
  xvfb-run -a -s "-screen 0 1920x1080x24" "$root/scripts/windows-program-walk.sh" "$build/Vorlek" "$build/program-walk"
  log "program walk: $build/program-walk"
}

install_missing_packages
build_toolchain
if [[ $stage == toolchain ]]; then exit 0; fi
build_app
if [[ $stage == build ]]; then exit 0; fi
if [[ $stage == program ]]; then
  run_program
  exit 0
fi
run_tests
