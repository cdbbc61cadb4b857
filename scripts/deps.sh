#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with, only those missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config lld mold clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev libre2-dev nlohmann-json3-dev libsimdjson-dev
  libsqlite3-dev libsodium-dev libcurl4-openssl-dev libssl-dev ca-certificates
  libpqxx-dev libpq-dev postgresql
  libboost-dev libboost-system-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core xvfb
  chromium chromium-driver
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq || true
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
