#!/usr/bin/env bash
# Installs what the build and the tests need, and only what is missing.
# Debian 12 packages only. Safe to run again and again.
# python3 runs the stage tools (tools/stagegen), clang-format is for `make format`.
set -euo pipefail

PACKAGES=(
  g++ cmake pkg-config make
  python3 clang-format
  libsdl2-dev libepoxy-dev libgl1-mesa-dri xvfb xauth
  libstb-dev fonts-dejavu-core
  libopenal-dev libsndfile1-dev
  libbullet-dev librecast-dev
  nlohmann-json3-dev libglm-dev libtweeny-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)

# --fuzz: also the compiler and runtime of the libFuzzer targets (make fuzz).
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang-14 libclang-rt-14-dev)
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "install-deps: no dpkg here; install these by hand: ${PACKAGES[*]}" >&2
  exit 0
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    echo "install-deps: need root (or sudo) to install: ${missing[*]}" >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
# Package lists may be missing on a fresh machine; fetch them once if the install fails.
if ! "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${SUDO[@]}" apt-get update
  "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
