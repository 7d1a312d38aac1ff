#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages the build and the program need
# when any is missing, then configures and builds in build/.
set -euo pipefail

PACKAGES=(g++ cmake ninja-build qt6-base-dev libsqlite3-dev libgtest-dev libbenchmark-dev
          fonts-dejavu-core poppler-utils sendemail libio-socket-ssl-perl zip p7zip-full xdg-utils
          libssl-dev openssl xvfb xauth openbox xdotool qt6-translations-l10n sqlite3 imagemagick)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j "$JOBS"
