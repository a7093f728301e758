#!/usr/bin/env bash
# Runs one fuzz target for a bounded time on a corpus seeded from the
# content tree. Leaks are errors too.
# Usage: run_fuzz.sh BINARY SECONDS WORK_DIR DICT|- SEEDS...
# where each SEEDS is DIR:PATTERN[:TEXT] (the files under DIR whose names
# match PATTERN and, when given, that contain TEXT) or a plain folder.
set -euo pipefail
binary=$1 seconds=$2 work=$3 dict=$4
shift 4
rm -rf "$work/seeds"
mkdir -p "$work/corpus" "$work/seeds"
n=0
for spec in "$@"; do
  IFS=: read -r dir pattern text <<<"$spec"
  [ -d "$dir" ] || continue
  while IFS= read -r -d '' f; do
    if [ -z "${text:-}" ] || grep -q -- "$text" "$f"; then
      n=$((n + 1))
      cp "$f" "$work/seeds/$n-$(basename "$f")"
    fi
  done < <(find "$dir" -type f -name "${pattern:-*}" -print0)
done
echo "run_fuzz: $(basename "$binary"): $n seed files, $seconds s"
args=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 -max_len=65536 -print_final_stats=1
      -artifact_prefix="$work/")
[ "$dict" != "-" ] && args+=(-dict="$dict")
cd "$work"
ASAN_OPTIONS=detect_leaks=1 "$binary" "${args[@]}" "$work/corpus" "$work/seeds"
