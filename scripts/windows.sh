#!/usr/bin/env bash
# Builds Noteloom for 64-bit Windows with MinGW-w64 and packs
# dist/noteloom-<version>-win64.zip (noteloom.exe, noteloom-cli.exe, README.txt,
# LICENSE.txt) and the installer dist/noteloom-<version>-win64-setup.exe (NSIS,
# packaging/windows/noteloom.nsi) holding the same files.
#
#   scripts/windows.sh          build and pack
#   scripts/windows.sh --test   also run the Windows tests under Wine
#   scripts/windows.sh --deps   only build the libraries
#
# The libraries (wxWidgets MSW, zlib, libpng, pugixml, RtMidi with WinMM)
# are built from Debian's own source packages (`apt-get source`) once per
# machine into a cache folder keyed by their versions and the toolchain:
# ${NOTELOOM_WIN_CACHE:-~/.cache/noteloom-win}. Later runs reuse it.
# Runs at the same time take turns on the cache: from fetching the sources
# to marking the libraries complete, one holds the cache's lock and the
# others wait for it (up to NOTELOOM_WIN_LOCK_WAIT seconds, 90 minutes by
# default), then use what it built.
# The program is built into build-win64/ (NOTELOOM_WIN_BUILD_DIR).
#
# NOTELOOM_WIN_RECIPE names a bash file read after the recipe below: it may
# define another deps_recipe and another list of source packages (sources),
# so that the cache's locking can be tried with a small build. Its cache
# key is then its own.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

mode=build
case "${1:-}" in
  "") ;;
  --test) mode=test ;;
  --deps) mode=deps ;;
  *) echo "usage: $0 [--test|--deps]" >&2; exit 2 ;;
esac

./scripts/setup_windows.sh

host=x86_64-w64-mingw32
# The cross compilers; exported only to the library builds, never to the
# native build of the comparison noteloom-cli.
CC=$host-gcc-posix CXX=$host-g++-posix
jobs=$(nproc)

# How the libraries are built. Any change here makes a new cache entry.
deps_recipe() {
  local prefix=$1 work=$2
  local cflags="-O2 -g0"
  export CFLAGS="$cflags" CXXFLAGS="$cflags"
  export CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
  export AR=$host-ar RANLIB=$host-ranlib

  # zlib: the static library and its two headers.
  (cd "$work"/zlib-*/ &&
    for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
             inffast inflate inftrees trees uncompr zutil; do
      $CC $cflags -c $c.c -o $c.o || exit 1
    done &&
    $AR rcs libz.a ./*.o &&
    install -D -m 0644 libz.a "$prefix/lib/libz.a" &&
    install -D -m 0644 -t "$prefix/include" zlib.h zconf.h)

  # libpng: static only, no tools.
  (cd "$work"/libpng*-*/ &&
    ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
      >/dev/null &&
    make -j"$jobs" libpng16.la >/dev/null &&
    make install-libLTLIBRARIES install-nodist_pkgincludeHEADERS install-pkgincludeHEADERS \
      install-pkgconfigDATA install-binSCRIPTS >/dev/null &&
    ln -sf libpng16.a "$prefix/lib/libpng.a" && ln -sf libpng16.pc "$prefix/lib/pkgconfig/libpng.pc" &&
    ln -sf libpng16/png.h "$prefix/include/png.h" && ln -sf libpng16/pngconf.h "$prefix/include/pngconf.h" &&
    ln -sf libpng16/pnglibconf.h "$prefix/include/pnglibconf.h")

  # pugixml: static.
  (cd "$work"/pugixml-*/ &&
    cmake -S . -B build -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_CXX_COMPILER="$CXX" \
      -DCMAKE_C_COMPILER="$CC" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF >/dev/null &&
    cmake --build build -j"$jobs" >/dev/null && cmake --install build >/dev/null)

  # RtMidi: static, Windows MM back end only.
  (cd "$work"/rtmidi-*/ &&
    cmake -S . -B build -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_CXX_COMPILER="$CXX" \
      -DCMAKE_C_COMPILER="$CC" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DBUILD_SHARED_LIBS=OFF -DRTMIDI_API_WINMM=ON -DRTMIDI_API_JACK=OFF \
      -DRTMIDI_API_ALSA=OFF -DRTMIDI_BUILD_TESTING=OFF >/dev/null &&
    cmake --build build -j"$jobs" >/dev/null && cmake --install build >/dev/null)

  # wxWidgets: the MSW port, static, with the parts Noteloom uses and the
  # PNG handler on the libpng and zlib above.
  (cd "$work"/wxwidgets*-*/ && mkdir -p build-msw && cd build-msw &&
    ../configure --host=$host --build="$(gcc -dumpmachine)" --prefix="$prefix" \
      --with-msw --disable-shared --enable-unicode \
      --disable-debug --disable-debug_flag --with-cxx=17 --disable-tests \
      --with-libpng=sys --with-zlib=sys --without-libjpeg --without-libtiff \
      --without-liblzma --without-expat --without-regex --without-libcurl \
      --without-opengl --without-libmspack --without-libxpm --without-winhttp \
      --disable-xrc --disable-htmlhelp --disable-aui \
      --disable-propgrid --disable-ribbon --disable-stc --disable-richtext \
      --disable-mediactrl --disable-webview --disable-webrequest --disable-sockets \
      --disable-protocols --disable-url --disable-fs_inet --disable-ipc \
      --disable-sound --disable-joystick --disable-postscript \
      --disable-svg --disable-docview --disable-help --disable-mshtmlhelp \
      --disable-dataviewctrl --disable-treelist --disable-calendar --disable-datepick \
      --disable-timepick --disable-secretstore --disable-debugreport \
      --disable-dialupman --disable-fswatcher --disable-wizarddlg \
      --disable-mdi --disable-mdidoc --disable-splash --disable-tipdlg \
      --disable-notifmsg --disable-taskbaricon --disable-taskbarbutton \
      --disable-spellcheck --disable-gif --disable-pcx --disable-tga --disable-iff \
      --disable-pnm --disable-privatefonts --disable-webviewie --disable-webviewedge \
      --disable-graphics-d2d --disable-uiactionsim --disable-accessibility \
      --disable-metafile --disable-richtooltip --disable-listbook --disable-choicebook \
      --disable-treebook --disable-toolbook --disable-animatectrl --disable-bannerwindow \
      --disable-collpane --disable-commandlinkbutton --disable-editablebox \
      --disable-filectrl --disable-fontpicker --disable-colourpicker --disable-dirpicker \
      --disable-filepicker --disable-infobar --disable-rearrangectrl --disable-searchctrl \
      --disable-addremovectrl --disable-actindicator --disable-prefseditor \
      --disable-odcombobox --disable-bmpcombobox --disable-sash --disable-splitter \
      --disable-tipwindow --disable-creddlg --disable-finddlg --disable-fontdlg \
      --disable-coldlg --disable-numberdlg --disable-busyinfo --disable-dragimage \
      --disable-miniframe --disable-richmsgdlg --disable-hotkey --disable-arttango \
      --disable-filehistory --disable-tarstream --disable-zipstream --disable-fs_zip \
      --disable-fs_archive --disable-arcstream --disable-snglinst --disable-dbghelp \
      --disable-precomp-headers >configure.out &&
    make -j"$jobs" >make.out 2>&1 && make install >/dev/null)
}

sources=(zlib libpng1.6 pugixml wxwidgets3.2 rtmidi)

if [ -n "${NOTELOOM_WIN_RECIPE:-}" ]; then
  # shellcheck source=/dev/null
  . "$NOTELOOM_WIN_RECIPE"
fi

cache_root=${NOTELOOM_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/noteloom-win}

# One run at a time from here to the libraries' "complete" mark: a second
# run would otherwise fetch into the same folder and start its build by
# removing the first one's. The lock goes with the process, also when it
# is killed.
mkdir -p "$cache_root"
lock_wait=${NOTELOOM_WIN_LOCK_WAIT:-5400}
exec 9>>"$cache_root/lock"
if ! flock -n 9; then
  echo "windows: another run is preparing the libraries in $cache_root; waiting for it (at most $lock_wait s)" >&2
  if ! flock -w "$lock_wait" 9; then
    echo "windows: the other run still holds $cache_root/lock after $lock_wait s; giving up" >&2
    exit 1
  fi
  echo "windows: the other run is done; going on" >&2
fi

# The source packages, kept in the cache. For each, the newest version the
# configured suites offer; a version the archive no longer serves (a mirror
# may lack a security update's source) falls back to the release's own.
mkdir -p "$cache_root/sources"
dscs=()
for pkg in "${sources[@]}"; do
  found=
  for spec in "$pkg" "$pkg/bookworm-updates" "$pkg/bookworm"; do
    dsc=$(apt-get source --print-uris "$spec" 2>/dev/null | awk '$2 ~ /\.dsc$/ { print $2; exit }' || true)
    [ -n "$dsc" ] || continue
    if [ -e "$cache_root/sources/$dsc" ] ||
       (cd "$cache_root/sources" && apt-get source -q --download-only "$spec" >/dev/null 2>&1); then
      found=$dsc
      break
    fi
  done
  if [ -z "$found" ]; then
    echo "windows: apt-get source cannot fetch $pkg (is there a deb-src entry?)" >&2
    exit 1
  fi
  dscs+=("$found")
done

# The cache key: the source packages' versions, the toolchain and the recipe.
toolchain=$($CXX --version | head -n1; dpkg-query -W g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev)
key=$( { printf '%s\n' "${dscs[@]}"; echo "$toolchain"; declare -f deps_recipe; } | sha256sum | cut -c1-16)
deps=$cache_root/deps-$key
prefix=$deps/prefix

if [ ! -e "$deps/complete" ]; then
  echo "windows: building the libraries from Debian source packages into $deps (once)"
  start=$(date +%s)
  rm -rf "$deps"
  mkdir -p "$deps/src"
  for dsc in "${dscs[@]}"; do
    (cd "$deps/src" && dpkg-source -x "$cache_root/sources/$dsc" >/dev/null 2>&1)
  done
  if ! (export CC CXX && deps_recipe "$prefix" "$deps/src"); then
    echo "windows: a library build failed; its logs (configure.out, make.out) are under $deps/src" >&2
    exit 1
  fi
  { printf '%s\n' "${dscs[@]}"; echo "$toolchain"; } >"$deps/versions"
  rm -rf "$deps/src"
  touch "$deps/complete"
  echo "windows: libraries built in $(( $(date +%s) - start )) s"
fi
exec 9>&-
[ "$mode" = deps ] && exit 0

# The program. With --test, also the Linux noteloom-cli whose output the
# Windows one must match: from the native build when there is one.
build_dir=${NOTELOOM_WIN_BUILD_DIR:-build-win64}
native_args=()
if [ "$mode" = test ]; then
  native_dir=${NOTELOOM_BUILD_DIR:-build}
  if [ ! -e "$native_dir/CMakeCache.txt" ]; then
    ./scripts/setup.sh
    native_dir=$build_dir/native
    cmake -S . -B "$native_dir" -DNOTELOOM_BUILD_TESTS=OFF -DNOTELOOM_BUILD_BENCH=OFF >/dev/null
  fi
  cmake --build "$native_dir" --target noteloom-cli -j"$jobs" >/dev/null
  native_args=(-DNOTELOOM_NATIVE_CLI="$(cd "$native_dir" && pwd)/bin/noteloom-cli")
fi
cmake -S . -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DNOTELOOM_WIN_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release "${native_args[@]}" >/dev/null
cmake --build "$build_dir" -j"$jobs"

version=$(sed -n 's/^project(noteloom VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir -p dist
zip_path=$root/dist/noteloom-$version-win64.zip
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pack=$stage/noteloom-$version-win64
mkdir -p "$pack"
cp "$build_dir/bin/noteloom.exe" "$build_dir/bin/noteloom-cli.exe" "$pack/"
$host-strip "$pack"/*.exe
# The users' README and the licence as the build made them for Windows.
cp "$build_dir/packaging/windows/README.txt" "$build_dir/packaging/windows/LICENSE.txt" "$pack/"
rm -f "$zip_path"
(cd "$stage" && zip -q -r -X "$zip_path" "noteloom-$version-win64")
echo "windows: $zip_path ($(stat -c %s "$zip_path") bytes)"

setup_path=$root/dist/noteloom-$version-win64-setup.exe
rm -f "$setup_path"
makensis -V2 -DVERSION_NSH="$(cd "$build_dir" && pwd)/packaging/windows/noteloom_version.nsh" -DSTAGE="$pack" \
  -DICON="$(cd "$build_dir" && pwd)/src/app/generated/windows/noteloom.ico" -DOUTFILE="$setup_path" \
  packaging/windows/noteloom.nsi
echo "windows: $setup_path ($(stat -c %s "$setup_path") bytes)"

if [ "$mode" = test ]; then
  ctest --test-dir "$build_dir" -L windows --output-on-failure
fi
