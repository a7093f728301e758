#!/usr/bin/env bash
# Runs a command with an X server of its own (Xvfb), for the tests that draw
# into a real window. Exits 77 (ctest: skipped) where there is no Xvfb.
set -u
command -v Xvfb >/dev/null 2>&1 || { echo "no Xvfb here: skipped"; exit 77; }
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 100); do
  [ -s "$dir/display" ] && break
  kill -0 $xvfb 2>/dev/null || break
  sleep 0.1
done
if ! [ -s "$dir/display" ]; then
  echo "Xvfb did not start:"
  cat "$dir/log"
  exit 1
fi
export DISPLAY=":$(head -1 "$dir/display")" SDL_VIDEODRIVER=x11
"$@"
