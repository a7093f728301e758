#!/usr/bin/env bash
# Builds the fuzz targets with clang in a tree of their own (the engine and
# the app instrumented for libFuzzer, ASan and UBSan).
# Usage: build_fuzzers.sh CLANGXX SOURCE_DIR TREE [JOBS]
set -euo pipefail
cxx=$1 src=$2 tree=$3 jobs=${4:-4}
cc="${cxx/clang++/clang}"
[ -x "$(command -v "$cc")" ] || cc=clang
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$src" -B "$tree" -DNF_FUZZ=ON -DNF_BENCH=OFF -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" "${launcher[@]}" >/dev/null
cmake --build "$tree" -j "$jobs"
