#!/usr/bin/env bash
# Installs what is missing, builds everything, checks the library layers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# The layer map: includes inside the dependencies, no library on a higher layer, no SQL in screens.
python3 scripts/check-layers.py
RAIZ=$(pwd)
cd "${BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
falhou=0
# Embedded leg: every test, each throwaway database opened by the engine inside the test process.
echo "== embedded leg: every test"
ctest -j"$(nproc)" --output-on-failure --timeout 600 || falhou=1
# Server leg: the tests of throwaway databases (label "servidor") again, their databases opened through
# a Firebird server started for this run (scripts/servidor-firebird.sh; it fails the run, saying why,
# when the server cannot start).
echo "== server leg: the database tests (label servidor) on a throwaway Firebird server"
bash "$RAIZ/scripts/servidor-firebird.sh" ctest -j"$(nproc)" -L servidor --output-on-failure --timeout 600 || falhou=1
exit $falhou
