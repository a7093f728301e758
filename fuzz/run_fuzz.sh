#!/usr/bin/env bash
# Builds the XML reader's fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for a bounded time.
# Usage: run_fuzz.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS
set -euo pipefail
cxx=$1 src=$2 work=$3 seconds=${4:-30}
mkdir -p "$work/corpus"
"$cxx" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow \
  -I"$src/app" -I"$src/engine/include" \
  "$src/fuzz/xmlparser_fuzz.cpp" "$src/app/core/libs/xmlparser.cpp" "$src/app/core/libs/utf8.cpp" "$src/engine/src/log.cpp" \
  -o "$work/xmlparser_fuzz"
# Leaks are errors too (LeakSanitizer runs at the end of every input run).
ASAN_OPTIONS=detect_leaks=1 "$work/xmlparser_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
  -max_len=65536 -dict="$src/fuzz/xml.dict" -print_final_stats=1 "$work/corpus" "$src/fuzz/seeds"
