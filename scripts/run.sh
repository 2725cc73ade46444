#!/usr/bin/env bash
# Sets up, builds and starts the editor in the default workspace data/.
# On a machine without a display it starts the editor under Xvfb, saves a screenshot of the main
# window after the splash, prints the screenshot's path and ends the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then bash scripts/deps.sh build; else bash scripts/deps.sh run; fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target korvel
cd data

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$root/build/src/app/korvel"
fi

screenshot=${KORVEL_SCREENSHOT:-$root/build/korvel-screenshot.png}
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp &
xvfb=$!
trap 'kill "$korvel" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
"$root/build/src/app/korvel" &
korvel=$!
sleep 6   # the splash shows for 3.5 s, then the main window appears
import -window root "$screenshot"
echo "Screenshot of the main window: $screenshot"
