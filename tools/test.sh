#!/usr/bin/env bash
# Builds and runs every test (build/), builds the benchmarks, then builds and
# runs every test again under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/). Any test failure or sanitizer report fails the run.
# NF_BUILD_DIR, NF_ASAN_BUILD_DIR and NF_JOBS override the defaults.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
. tools/packages.sh
nf_ensure_packages

build="${NF_BUILD_DIR:-build}"
asan="${NF_ASAN_BUILD_DIR:-build-asan}"
jobs="${NF_JOBS:-$(nproc)}"
start=$SECONDS
# A test that hangs fails after two minutes instead of holding up the run
# (tests that need longer set their own TIMEOUT).
ctest_args=(--output-on-failure -j8 --timeout 120)

echo "== Build and benchmarks ($build)"
nf_configure "$build"
cmake --build "$build" -j "$jobs"
echo "== Tests ($build)"
(cd "$build" && ctest "${ctest_args[@]}")

echo "== Sanitized build ($asan)"
# Every report is an error: ASan stops at the first, UBSan does too
# (-fno-sanitize-recover), leaks fail the test at exit.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:verify_asan_link_order=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
cmake -S . -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
  -DNF_SANITIZE=ON -DNF_BENCH=OFF
cmake --build "$asan" -j "$jobs"

echo "== Sanitized tests ($asan)"
# Mesa unloads its driver when the GL context goes, before the leak check
# runs; what the driver keeps in its globals then looks leaked and cannot even
# be symbolized. Keeping the driver loaded for the whole process removes that
# noise without hiding anything of ours.
arch="$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)"
keep=""
for lib in "/usr/lib/$arch/libEGL_mesa.so.0" "/usr/lib/$arch/dri/swrast_dri.so"; do
  [ -e "$lib" ] && keep="${keep:+$keep:}$lib"
done
(cd "$asan" && LD_PRELOAD="$keep" ctest "${ctest_args[@]}")

echo "== All tests passed ($((SECONDS - start)) s)"
