#!/usr/bin/env bash
# Cross-builds the three libraries the codecs and commands need (libdeflate, libspng, simdjson)
# for 64-bit Windows from Debian's own source packages, and installs them with pkg-config and
# CMake package files into PREFIX. A prefix built from the same sources by this same script is
# reused.
#   usage: scripts/build-windows-deps.sh PREFIX
set -euo pipefail
prefix=$(realpath -m "$1")
triple=x86_64-w64-mingw32
cc=$triple-gcc-posix
cxx=$triple-g++-posix
packages=(libdeflate libspng simdjson)

versions=$(for p in "${packages[@]}"; do apt-cache showsrc "$p" | sed -n 's/^Version: //p' | head -1; done | tr '\n' ' ')
if [[ -z "${versions// /}" ]]; then
  echo "windows-deps: no source packages known to apt (deb-src lines missing?)" >&2
  exit 1
fi
# A change of this script rebuilds the prefix too.
versions+=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-16)
stamp="$prefix/.sources"
if [[ -f "$stamp" && "$(cat "$stamp")" == "$versions" ]]; then
  echo "windows-deps: reusing $prefix ($versions)"
  exit 0
fi

src="$prefix.src"
rm -rf "$prefix" "$src"
mkdir -p "$src" "$prefix"/{include,lib/pkgconfig,lib/cmake/simdjson}
(cd "$src" && apt-get source -q --download-only "${packages[@]}" >/dev/null 2>&1 &&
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

rm -rf "$src"
echo "$versions" >"$stamp"
echo "windows-deps: built $versions into $prefix"
