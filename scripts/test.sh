#!/usr/bin/env bash
# Installs what is missing, builds everything, checks the library layers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# Every include stays inside its library's dependencies (lower libraries never include higher ones).
python3 scripts/check-layers.py
cd "${BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
ctest -j"$(nproc)" --output-on-failure --timeout 600
