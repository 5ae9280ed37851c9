#!/usr/bin/env bash
# Installs what is missing, builds everything, checks the library layers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# The layer map: includes inside the dependencies, no library on a higher layer, no SQL in screens.
python3 scripts/check-layers.py
cd "${BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
ctest -j"$(nproc)" --output-on-failure --timeout 600
