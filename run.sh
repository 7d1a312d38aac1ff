#!/usr/bin/env bash
# Builds Quorvan and starts it on a demo base folder ($QUORVAN_BASE, by default
# ~/.local/share/quorvan), created with empty databases and a settings file when missing.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"

BASE="${QUORVAN_BASE:-$HOME/.local/share/quorvan}"
if [ -n "${QUORVAN_BASE:-}" ]; then
  # A chosen base keeps its own settings folder, so that two demo bases never mix.
  export XDG_CONFIG_HOME="$BASE/config"
fi
"$ROOT/build/quorvan-setup" "$BASE" "$ROOT/reports"
exec "$ROOT/build/quorvan" "$@"
