#!/usr/bin/env bash
# Runs a command beside a throwaway Firebird server of its own:
#   bash scripts/servidor-firebird.sh <command> [arguments...]
# Debian's Firebird 3 server (/usr/sbin/firebird, package firebird3.0-server) runs as the caller, in
# SuperServer mode, on 127.0.0.1 on a free port, in a folder of its own (configuration, security
# database, lock and temporary files) with a SYSDBA password made now. The command sees
#   FISC_SERVIDOR_TESTE=127.0.0.1/<port>   where the server listens (tests and benchmarks create
#                                          their throwaway databases there)
#   FISC_DB_PASSWORD=<password>            the password of SYSDBA on it (the programs' default)
#   FISC_SERVIDOR_TESTE_PID=<pid>          the server's process
# The server is stopped by its pid when the command ends, and its folder removed. Exit code: the
# command's, or 1 when the server cannot start (the reason is printed). FISC_SERVIDOR_CONF adds lines
# to the server's firebird.conf (a benchmark comparing settings).
set -euo pipefail
# Any step that fails unexpectedly says where, so that the run never ends without a reason.
trap 'echo "servidor Firebird de teste: falha inesperada em scripts/servidor-firebird.sh, linha $LINENO" >&2' ERR
if [ $# -eq 0 ]; then
  echo "uso: bash scripts/servidor-firebird.sh <comando> [argumentos...]" >&2
  exit 2
fi

SERVIDOR=/usr/sbin/firebird
ISQL=$(command -v isql-fb || true)
falha() {
  echo "servidor Firebird de teste não iniciou: $*" >&2
  exit 1
}
[ -x "$SERVIDOR" ] || falha "$SERVIDOR não existe (pacote firebird3.0-server; scripts/install-deps.sh o instala)"
[ -n "$ISQL" ] || falha "isql-fb não existe (pacote firebird3.0-utils)"

# The engine's plugins, messages and character sets: the folder beside the client library.
CLIENTE=$(ldconfig -p | awk '/libfbclient\.so\.2 / && !achou {print $NF; achou = 1}')
[ -n "$CLIENTE" ] || falha "libfbclient.so.2 não encontrada"
RAIZ_SISTEMA="$(dirname "$(readlink -f "$CLIENTE")")/firebird/3.0"
[ -d "$RAIZ_SISTEMA/plugins" ] || falha "pasta do motor $RAIZ_SISTEMA sem plugins"

PASTA=$(mktemp -d "${TMPDIR:-/tmp}/fisc-servidor-fb.XXXXXX")
PID=""
parar() {
  if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then
    kill -TERM "$PID" 2>/dev/null || true
    for _ in $(seq 1 100); do
      kill -0 "$PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$PID" 2>/dev/null && kill -KILL "$PID" 2>/dev/null || true
    wait "$PID" 2>/dev/null || true
  fi
  rm -rf "$PASTA"
}
trap parar EXIT
trap 'exit 130' INT TERM

for item in plugins intl UDF firebird.msg plugins.conf; do
  [ -e "$RAIZ_SISTEMA/$item" ] && ln -s "$RAIZ_SISTEMA/$item" "$PASTA/$item"
done
mkdir -p "$PASTA/trava" "$PASTA/tmp"
SENHA=$(python3 -c 'import secrets; print(secrets.token_hex(12))')

porta_livre() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
escuta() { # true once something accepts connections on 127.0.0.1:$1
  python3 -c 'import socket, sys; s = socket.socket(); s.settimeout(0.5); sys.exit(s.connect_ex(("127.0.0.1", int(sys.argv[1]))))' "$1"
}
configurar() {
  cat > "$PASTA/firebird.conf" <<EOF
# Throwaway test server (scripts/servidor-firebird.sh).
ServerMode = Super
RemoteServicePort = $1
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $PASTA/security3.fdb
EOF
  # Settings of a measurement (one "Name = value" a line), after the ones above.
  if [ -n "${FISC_SERVIDOR_CONF:-}" ]; then
    printf '%s\n' "$FISC_SERVIDOR_CONF" >> "$PASTA/firebird.conf"
  fi
}

export FIREBIRD="$PASTA" FIREBIRD_LOCK="$PASTA/trava" FIREBIRD_TMP="$PASTA/tmp"
# The security database with SYSDBA and the password of this run, made by the embedded engine.
configurar 0
if ! printf "create database '%s' user SYSDBA;\ncreate user SYSDBA password '%s';\ncommit;\n" \
  "$PASTA/security3.fdb" "$SENHA" | "$ISQL" -q -b > "$PASTA/seguranca.log" 2>&1; then
  falha "base de segurança: $(cat "$PASTA/seguranca.log")"
fi

PORTA=""
for tentativa in 1 2 3; do
  p=$(porta_livre)
  configurar "$p"
  "$SERVIDOR" > "$PASTA/servidor.log" 2>&1 &
  PID=$!
  for _ in $(seq 1 100); do
    kill -0 "$PID" 2>/dev/null || break
    if escuta "$p"; then PORTA=$p; break; fi
    sleep 0.1
  done
  [ -n "$PORTA" ] && break
  # Not listening: another process took the port, or the server stopped; try again on another one.
  kill -0 "$PID" 2>/dev/null && kill -KILL "$PID" 2>/dev/null || true
  wait "$PID" 2>/dev/null || true
  PID=""
done
if [ -z "$PORTA" ]; then
  motivo=$(cat "$PASTA/servidor.log" 2>/dev/null)
  [ -r /var/log/firebird/firebird3.0.log ] && motivo="$motivo
$(tail -n 20 /var/log/firebird/firebird3.0.log)"
  falha "não escuta em 127.0.0.1 após 3 tentativas. $motivo"
fi
# A login with the password of this run proves the security database is the server's.
if ! echo "select 1 from rdb\$database;" |
  "$ISQL" -q -b -user SYSDBA -password "$SENHA" "127.0.0.1/$PORTA:$PASTA/security3.fdb" > "$PASTA/login.log" 2>&1; then
  falha "login recusado: $(cat "$PASTA/login.log")"
fi
unset FIREBIRD FIREBIRD_LOCK FIREBIRD_TMP
echo "servidor Firebird de teste: 127.0.0.1/$PORTA (pid $PID, pasta $PASTA)" >&2

trap - ERR
set +e
FISC_SERVIDOR_TESTE="127.0.0.1/$PORTA" FISC_DB_PASSWORD="$SENHA" FISC_SERVIDOR_TESTE_PID="$PID" "$@"
rc=$?
set -e
kill -0 "$PID" 2>/dev/null || { echo "o servidor Firebird de teste parou durante o comando" >&2; [ $rc -eq 0 ] && rc=1; }
exit $rc
