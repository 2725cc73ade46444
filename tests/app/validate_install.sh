#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the desktop entry, the AppStream metainfo
# and the icon the way desktops and software centres read them, and that the default workspace
# (the data files) is installed beside them.
#   validate_install.sh <build dir>
# Exits 77 (skipped) when the validators are not installed.
set -euo pipefail
build=$1
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.korvel.Korvel
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
icon=$prefix/share/icons/hicolor/scalable/apps/$id.svg
data=$prefix/share/korvel
for file in "$prefix/bin/korvel" "$desktop" "$metainfo" "$icon" "$data/Syntax.hgl" "$data/Settings.ini" \
            "$data/Logo.bmp" "$data/Templates/01-com-program.ini" "$data/Templates/01-com-program.txt"; do
  [[ -f $file ]] || { echo "not installed: $file"; exit 1; }
done
[[ -x $prefix/bin/korvel ]] || { echo "not executable: $prefix/bin/korvel"; exit 1; }

desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
grep -qx "Icon=$id" "$desktop" || { echo "the desktop entry names another icon"; exit 1; }
grep -qx "Exec=korvel %F" "$desktop" || { echo "the desktop entry starts another program"; exit 1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  { echo "the metainfo launches another desktop entry"; exit 1; }
grep -q '<svg' "$icon" || { echo "the icon is not an SVG picture"; exit 1; }
echo "installation is valid"
