#!/usr/bin/env bash
# Builds Quorvan with its tests and benchmarks and runs every test (offscreen).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
cd "$ROOT/build"
ctest --output-on-failure -j "${JOBS:-$(nproc)}"
