#!/usr/bin/env bash
# Runs a command in a private desktop session like a user's: an X server without a screen (Xvfb),
# a D-Bus session bus and the accessibility bus (AT-SPI), with Qt's accessibility switched on.
# Optionally a window manager (KORVEL_WM=openbox, when installed), since splash windows and
# focus behave differently under one. Used to look at the editor and to drive it as a user or a
# screen reader does (scripts/gui/atspi.py, xdotool, `import -window root shot.png`).
#   scripts/gui/session.sh COMMAND [ARG...]
set -euo pipefail
if [[ $# -lt 1 ]]; then echo "Usage: scripts/gui/session.sh COMMAND [ARG...]" >&2; exit 64; fi
if [[ -z "${KORVEL_IN_DBUS:-}" ]]; then
  export KORVEL_IN_DBUS=1
  exec dbus-run-session -- "$0" "$@"
fi

# The server picks a free display number itself and writes it down once it accepts clients, so
# that sessions running side by side never take each other's display.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${KORVEL_SCREEN:-1024x768x24}" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
pids=("$xvfb")
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 600); do [[ -s $display_file ]] && break; sleep 0.05; done
if [[ ! -s $display_file ]]; then echo "session.sh: the X server did not start" >&2; exit 1; fi
export DISPLAY=:$(head -n 1 "$display_file")

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=("$!")
if [[ -n "${KORVEL_WM:-}" ]] && command -v "$KORVEL_WM" >/dev/null; then
  "$KORVEL_WM" >/dev/null 2>&1 &
  pids+=("$!")
fi
sleep 0.5
"$@"
