#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded demo database on the first run (user
# SUPERVISOR; password from FISC_DEMO_SENHA, else a random one printed once) and starts the
# back office. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
BIN="$PWD/$BUILD_DIR/bin"
DEMO="$PWD/$BUILD_DIR/demo/demo.fdb"
if [ ! -f "$DEMO" ]; then
  mkdir -p "$(dirname "$DEMO")"
  "$BIN/dbtool" demo "$DEMO"
fi
if [ ! -f "$BIN/Banco.ini" ]; then
  printf '[BD]\nUSER=SYSDBA\nIP=\nPath=%s\n' "$DEMO" > "$BIN/Banco.ini"
fi
exec "$BIN/zorovezida" "$@"
