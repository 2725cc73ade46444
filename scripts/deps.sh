#!/usr/bin/env bash
# Makes sure the Debian packages a task needs are installed: installs them when run as root,
# otherwise names them and fails. Safe to run again.
#   deps.sh build   compiler, CMake, Qt 6, test and benchmark libraries, packaging validators,
#                   NASM and DOSBox for the build through the emulator and its tests, the
#                   processor emulator and disassembler libraries of the DOS machine
#   deps.sh run     the above, plus Xvfb and screenshot tools for a machine without a display
set -euo pipefail

build_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-private-dev qt6-svg-dev qt6-translations-l10n libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  desktop-file-utils appstream python3 lintian
  nasm dosbox
  libx86emu-dev libcapstone-dev
)
run_packages=(xvfb xauth x11-utils xdotool imagemagick dbus at-spi2-core python3-pyatspi)
# The desktop session test drives the installed program under Xvfb through the accessibility bus.
build_packages+=(xvfb xauth x11-utils xdotool imagemagick dbus at-spi2-core python3-pyatspi)

wanted=("${build_packages[@]}")
if [[ "${1:-build}" == run ]]; then wanted+=("${run_packages[@]}"); fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y --no-install-recommends "${missing[@]}" || {
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
}
