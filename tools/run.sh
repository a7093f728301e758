#!/usr/bin/env bash
# Builds the app with its content and runs it in a window on the demo content.
# Arguments go to the app (see README.md). NF_BUILD_DIR overrides build/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
. tools/packages.sh
nf_ensure_packages

build="${NF_BUILD_DIR:-build}"
nf_configure "$build"
cmake --build "$build" --target nubaandfidrel -j "${NF_JOBS:-$(nproc)}"
exec "$build/app/nubaandfidrel" "$@"
