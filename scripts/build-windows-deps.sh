#!/usr/bin/env bash
# Cross-builds the libraries the codecs, the commands and the shell need (libdeflate, libspng,
# simdjson, the Brotli decoder) for 64-bit Windows from Debian's own source packages, and
# installs them with pkg-config and CMake package files into PREFIX, beside the JSON headers of
# Debian's nlohmann-json3-dev. A prefix built from the same sources by this same script is reused.
# Then it restores the pinned WebView2 SDK from NuGet into PREFIX/webview2 (see
# scripts/lib/webview2-sdk.sh).
#   usage: scripts/build-windows-deps.sh PREFIX
set -euo pipefail
prefix=$(realpath -m "$1")
triple=x86_64-w64-mingw32
cc=$triple-gcc-posix
cxx=$triple-g++-posix
packages=(libdeflate libspng simdjson brotli libjpeg-turbo libwebp)
source "$(dirname "${BASH_SOURCE[0]}")/lib/webview2-sdk.sh"

versions=$(for p in "${packages[@]}"; do apt-cache showsrc "$p" | sed -n 's/^Version: //p' | head -1; done | tr '\n' ' ')
if [[ -z "${versions// /}" ]]; then
  echo "windows-deps: no source packages known to apt (deb-src lines missing?)" >&2
  exit 1
fi
versions+="nlohmann-json3-dev $(dpkg-query -W -f='${Version}' nlohmann-json3-dev 2>/dev/null) "
# A change of this script rebuilds the prefix too.
versions+=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-16)
stamp="$prefix/.sources"
if [[ -f "$stamp" && "$(cat "$stamp")" == "$versions" ]]; then
  echo "windows-deps: reusing $prefix ($versions)"
  fetch_webview2_sdk "$prefix/webview2"
  exit 0
fi

src="$prefix.src"
rm -rf "$prefix" "$src"
mkdir -p "$src" "$prefix"/{include,lib/pkgconfig,lib/cmake/simdjson}
# The newest version first; where a mirror lacks it (a security update, say), the release's.
download_source() {
  local codename candidate
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  for candidate in "$1" "$1/$codename-updates" "$1/$codename"; do
    apt-get source -q --download-only "$candidate" >/dev/null 2>&1 && return 0
  done
  echo "windows-deps: the source package $1 could not be downloaded" >&2
  return 1
}
(cd "$src" && for p in "${packages[@]}"; do download_source "$p"; done &&
  for dsc in ./*.dsc; do dpkg-source -q -x --no-check "$dsc" >/dev/null; done)
dir_of() { find "$src" -maxdepth 1 -type d -name "$1-*" | head -1; }
# write_pc NAME CFLAGS LIBS: a pkg-config file for a static library in the prefix.
write_pc() {
  printf 'Name: %s\nDescription: %s, static, for Windows\nVersion: 1\nCflags: %s\nLibs: %s\n' \
    "$1" "$1" "$2" "$3" >"$prefix/lib/pkgconfig/$1.pc"
}

# libdeflate: its Makefile knows mingw by the compiler's target.
deflate=$(dir_of libdeflate)
make -s -C "$deflate" -j2 CC="$cc" AR="$triple-ar" libdeflatestatic.lib >/dev/null
cp "$deflate/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
cp "$deflate/libdeflate.h" "$prefix/include/"
write_pc libdeflate "-I$prefix/include" "-L$prefix/lib -ldeflate"

# libspng: one C file over zlib (libz-mingw-w64-dev); SPNG_STATIC drops the DLL import markers.
spng=$(dir_of libspng)
"$cc" -O2 -DSPNG_STATIC -c "$spng/spng/spng.c" -o "$src/spng.o"
"$triple-ar" rcs "$prefix/lib/libspng.a" "$src/spng.o"
cp "$spng/spng/spng.h" "$prefix/include/"
write_pc spng "-DSPNG_STATIC -I$prefix/include" "-L$prefix/lib -lspng -lz"

# simdjson: the single-file build that the source package ships.
simdjson=$(dir_of simdjson)
"$cxx" -O2 -std=c++17 -c "$simdjson/singleheader/simdjson.cpp" -o "$src/simdjson.o"
"$triple-ar" rcs "$prefix/lib/libsimdjson.a" "$src/simdjson.o"
cp "$simdjson/singleheader/simdjson.h" "$prefix/include/"
cat >"$prefix/lib/cmake/simdjson/simdjsonConfig.cmake" <<'CONFIG'
if(NOT TARGET simdjson::simdjson)
  get_filename_component(_simdjson_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
  add_library(simdjson::simdjson STATIC IMPORTED)
  set_target_properties(simdjson::simdjson PROPERTIES
    IMPORTED_LOCATION "${_simdjson_prefix}/lib/libsimdjson.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_simdjson_prefix}/include")
endif()
set(simdjson_FOUND TRUE)
CONFIG

# The Brotli decoder that unpacks the embedded interface files: its common and decoder sources.
brotli=$(dir_of brotli)
for file in "$brotli"/c/common/*.c "$brotli"/c/dec/*.c; do
  "$cc" -O2 -I"$brotli/c/include" -c "$file" -o "$src/brotli-$(basename "$file" .c).o"
done
"$triple-ar" rcs "$prefix/lib/libbrotlidec.a" "$src"/brotli-*.o
cp -r "$brotli/c/include/brotli" "$prefix/include/"
write_pc libbrotlidec "-I$prefix/include" "-L$prefix/lib -lbrotlidec"

# nlohmann/json is headers only: the ones Debian installs serve every target.
# The JPEG and WebP encoders of the save formats (with the decoders their tests read back with).
# NASM assembles libjpeg-turbo's vector code, as on Debian's own build.
cross_cmake() {
  local source=$1 build=$2
  shift 2
  cmake -S "$source" -B "$build" -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=AMD64 \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_RC_COMPILER="$triple-windres" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$src/unused" "$@" >"$build.log" 2>&1 || { cat "$build.log" >&2; return 1; }
}
jpeg=$(dir_of libjpeg-turbo)
cross_cmake "$jpeg" "$src/jpeg-build" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
  -DWITH_SIMD=ON -DREQUIRE_SIMD=ON
cmake --build "$src/jpeg-build" -j2 --target jpeg-static >>"$src/jpeg-build.log" 2>&1 ||
  { cat "$src/jpeg-build.log" >&2; exit 1; }
cp "$src/jpeg-build/libjpeg.a" "$prefix/lib/"
cp "$jpeg"/{jpeglib.h,jmorecfg.h,jerror.h} "$src/jpeg-build/jconfig.h" "$prefix/include/"
write_pc libjpeg "-I$prefix/include" "-L$prefix/lib -ljpeg"

webp=$(dir_of libwebp)
cross_cmake "$webp" "$src/webp-build" -DBUILD_SHARED_LIBS=OFF -DWEBP_BUILD_ANIM_UTILS=OFF \
  -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
  -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF \
  -DWEBP_BUILD_LIBWEBPMUX=OFF
cmake --build "$src/webp-build" -j2 --target webp >>"$src/webp-build.log" 2>&1 ||
  { cat "$src/webp-build.log" >&2; exit 1; }
cp "$src/webp-build/libwebp.a" "$prefix/lib/"
mkdir -p "$prefix/include/webp"
cp "$webp"/src/webp/{encode.h,decode.h,types.h} "$prefix/include/webp/"
write_pc libwebp "-I$prefix/include" "-L$prefix/lib -lwebp"

cp -r /usr/include/nlohmann "$prefix/include/"
mkdir -p "$prefix/lib/cmake/nlohmann_json"
cat >"$prefix/lib/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" <<'CONFIG'
if(NOT TARGET nlohmann_json::nlohmann_json)
  get_filename_component(_nlohmann_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_nlohmann_prefix}/include")
endif()
set(nlohmann_json_FOUND TRUE)
CONFIG
json_version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev | sed 's/-.*//')
cat >"$prefix/lib/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake" <<CONFIG
set(PACKAGE_VERSION "$json_version")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
CONFIG

rm -rf "$src"
echo "$versions" >"$stamp"
echo "windows-deps: built $versions into $prefix"
fetch_webview2_sdk "$prefix/webview2"
