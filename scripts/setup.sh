#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing randef need, when any is
# missing; with --bench also Google Benchmark, for the benchmarks (-DRANDEF_BENCH=ON). Run as
# root (or with sudo available).
set -euo pipefail

# xvfb and xauth give the window's tests a virtual display where there is none (xvfb-run);
# clang 14 with its runtimes builds the sanitizer tests and the fuzz targets; clang-format
# checks the sources.
packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev nlohmann-json3-dev
          libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-nanum libpng-dev libenet-dev
          libcurl4-openssl-dev xvfb xauth clang-14 libclang-rt-14-dev llvm-14 clang-format)
for arg in "$@"; do
  case "$arg" in
    --bench) packages+=(libbenchmark-dev) ;;
    *) echo "randef: setup.sh: unknown argument '$arg' (only --bench)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "randef: installing ${missing[*]}" >&2
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then
    sudo=(sudo)
  else
    echo "randef: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
