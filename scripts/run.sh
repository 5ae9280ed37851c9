#!/usr/bin/env bash
# Installs what is missing, builds, creates the demonstration shop on the first run (build/demo:
# database, test root and A1 certificate, folders; users SUPERVISOR and CAIXA with the passwords of
# FISC_DEMO_SENHA and FISC_DEMO_SENHA_CAIXA, else random ones printed once), starts the training
# sandbox in the background (not with FISC_SEM_SANDBOX=1; its lines go to build/demo/sandbox.log)
# and the back office.
#   run.sh sandbox                    the sandbox alone, in the foreground
#   run.sh tarnelo|quarvel [args]     that program instead of the back office
# Other arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
BIN="$PWD/$BUILD_DIR/bin"
PASTA="$PWD/$BUILD_DIR/demo"
DEMO="$PASTA/demo.fdb"
# The demo keeps its secrets and trusts its own test root (homologation in the sandbox only).
export FISC_COFRE="${FISC_COFRE:-$PASTA/cofre}"
export FISC_ICP_BRASIL_ROOTS="${FISC_ICP_BRASIL_ROOTS:-$PASTA/pki/ca.pem}"
# The engine's services directory: the one the sandbox writes there (homologation only).
export FISC_SERVICOS_PASTA="${FISC_SERVICOS_PASTA:-$PASTA}"
if [ ! -f "$DEMO" ]; then
  mkdir -p "$PASTA"
  "$BIN/dbtool" demo "$DEMO"
fi
if [ ! -f "$BIN/Banco.ini" ]; then
  printf '[BD]\nUSER=SYSDBA\nIP=\nPath=%s\n' "$DEMO" > "$BIN/Banco.ini"
fi
PROGRAMA=zorovezida
case "${1:-}" in
  sandbox) exec "$BIN/sandbox" "$PASTA" ;;
  zorovezida|tarnelo|quarvel) PROGRAMA="$1"; shift ;;
esac
if [ "${FISC_SEM_SANDBOX:-}" != 1 ]; then
  "$BIN/sandbox" "$PASTA" >"$PASTA/sandbox.log" 2>&1 &
  SANDBOX=$!
  trap 'kill "$SANDBOX" 2>/dev/null || true' EXIT
  # The program finds the services file the sandbox writes at its start.
  for _ in $(seq 50); do
    grep -q "SEFAZ" "$PASTA/sandbox.log" 2>/dev/null && break
    kill -0 "$SANDBOX" 2>/dev/null || break
    sleep 0.1
  done
fi
"$BIN/$PROGRAMA" "$@"
