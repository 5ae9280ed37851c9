#!/usr/bin/env bash
# Installs what the build, the programs and the tests need (Debian 12). Idempotent and non-interactive.
set -euo pipefail
PKGS=(
  build-essential python3 g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase libqt6sql6-mysql libqt6opengl6-dev libgl-dev
  firebird3.0-server-core firebird3.0-server firebird3.0-utils firebird-dev libfbclient2
  libxml2-dev libxml2-utils xmlsec1 libssl-dev openssl libcurl4-openssl-dev
  nlohmann-json3-dev tzdata libqrencode-dev zlib1g-dev libzip-dev libpcre2-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcpp-httplib-dev
  python3-yaml zbar-tools poppler-utils fonts-liberation2 fonts-dejavu-core libzxing-dev
  mariadb-server
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
