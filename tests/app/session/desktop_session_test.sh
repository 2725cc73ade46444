#!/usr/bin/env bash
# Korvel as a user meets it on a Linux desktop, end to end: installed into a temporary prefix and
# started from a folder without data, with files on its command line, then files dropped on it
# from a stand-in file manager, all in a private X session driven through the accessibility bus.
#   desktop_session_test.sh <build dir> <source dir> <drag source program>
# Exits 77 (skipped) only when no X server can run here.
set -euo pipefail
build=$1 source=$2 dragsource=$3
if ! command -v Xvfb >/dev/null || ! command -v dbus-run-session >/dev/null; then
  echo "skipped: Xvfb or D-Bus is not installed (scripts/deps.sh installs them)"; exit 77
fi
display=:$((500 + RANDOM % 400))
Xvfb "$display" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
probe=$!
ok=0
for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && { ok=1; break; }; sleep 0.05; done
kill "$probe" 2>/dev/null || true
wait "$probe" 2>/dev/null || true
if [[ $ok -eq 0 ]]; then echo "skipped: Xvfb cannot run here"; exit 77; fi

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
# What the program remembers of its user stays with the test.
export XDG_CONFIG_HOME=$prefix/config XDG_STATE_HOME=$prefix/state
session() {
  rm -rf "$prefix/config" "$prefix/state"
  KORVEL_SCREEN=1024x768x24 bash "$source/scripts/gui/session.sh" \
    /usr/bin/python3 "$source/tests/app/session/desktop_session.py" "$prefix" "$dragsource" "$source"
}
# Now and then the private X server cannot be reached by the first window although it said it was
# ready (seen only in full runs); that is the session's fault, not Korvel's, so it gets one more go.
log=$prefix/session.log
if session 2>&1 | tee "$log"; then exit 0; fi
grep -q "could not connect to display" "$log" || exit 1
echo "note: the X server could not be reached; the session runs once more"
session
