#!/usr/bin/env bash
# Installs every Debian package the build and the tests need: the native
# toolchain (clang with its fuzzer and sanitizer runtimes for the fuzz
# build), the MinGW-w64 i686 cross compiler (posix threads) for the real
# 32-bit DLL, Wine with its 32-bit part to run the Windows build's tests,
# the XML, zip, compression and command-line libraries of the cantilexia tool,
# valgrind (callgrind) for the benchmarks' instruction counts, and
# LilyPond to engrave the processed scores (its ghostscript draws PNG and PDF,
# its fonts come with it, so no recommended package is needed; its
# musicxml2ly reads the tool's archives in a test) with Noto CJK for the
# Chinese, Japanese and Korean of titles and lyrics, which LilyPond's own
# fonts lack and would leave out of PNG and PDF pictures, and Python, whose zipfile
# and XML parser check those archives as readers other than the tool's own.
# Quick when everything is there: apt runs only for missing packages; without
# root or sudo it names the missing packages and how to install them, and stops.
set -euo pipefail

packages=(
  build-essential cmake ninja-build clang clang-format libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine32:i386
  libpugixml-dev libzip-dev liblz4-dev libcli11-dev
  valgrind
  lilypond fonts-noto-cjk
  python3
  libcpp-httplib-dev nlohmann-json3-dev
  chromium chromium-driver python3-selenium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root() { "$@"; }
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  as_root() { sudo "$@"; }
else
  # Without root, say what is missing and how to install it, and stop.
  echo "setup: these Debian packages are missing: ${missing[*]}" >&2
  echo "setup: install them as root with:" >&2
  case " ${missing[*]} " in *":i386 "*) echo "  dpkg --add-architecture i386" >&2 ;; esac
  echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
as_root apt-get update -qq
as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
