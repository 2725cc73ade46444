#!/usr/bin/env bash
# Makes the Debian package from a build and checks it as a user's machine would meet it: it holds
# what an install holds, the programs unpacked from it start and answer, and lintian finds no error.
#   validate_package.sh <build dir>
# Exits 77 (skipped) when dpkg-deb is not installed.
set -euo pipefail
build=$1
command -v dpkg-deb >/dev/null || { echo "skipped: dpkg-deb is not installed"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
package=$(ls "$scratch"/package/korvel_*_amd64.deb)
[[ $(basename "$package") =~ ^korvel_[0-9]+\.[0-9]+\.[0-9]+_amd64\.deb$ ]] || { echo "unexpected name: $package"; exit 1; }

# The same files as an install into /usr.
cmake --install "$build" --prefix "$scratch/install/usr" >/dev/null
(cd "$scratch/install" && find . -type f | sort) > "$scratch/installed"
dpkg-deb --contents "$package" | awk '$1 !~ /^d/ { print $6 }' | sort > "$scratch/packaged"
diff -u "$scratch/installed" "$scratch/packaged" || { echo "the package does not hold what an install holds"; exit 1; }

dpkg-deb --field "$package" Depends | grep -q 'libqt6widgets6' || { echo "the package does not depend on Qt"; exit 1; }
dpkg-deb --field "$package" Depends | grep -q 'libx86emu' || { echo "the package does not depend on libx86emu"; exit 1; }
dpkg-deb --field "$package" Recommends | grep -q 'dosbox' || { echo "the package does not recommend DOSBox"; exit 1; }

dpkg-deb -x "$package" "$scratch/root"
version=$("$scratch/root/usr/bin/korvel" --version)
[[ $version == *"$(dpkg-deb --field "$package" Version)"* ]] || { echo "korvel --version says: $version"; exit 1; }
echo 'mov ax, 1' | "$scratch/root/usr/bin/korvel-highlight" --rules "$scratch/root/usr/share/korvel/Syntax.hgl" >/dev/null
# korvel-run runs a program: MOV AX,4C03h; INT 21h ends with return code 3.
printf '\xb8\x03\x4c\xcd\x21' > "$scratch/exit3.com"
status=0
"$scratch/root/usr/bin/korvel-run" "$scratch/exit3.com" </dev/null || status=$?
[[ $status == 3 ]] || { echo "korvel-run ended a program with status $status, not 3"; exit 1; }
"$scratch/root/usr/bin/korvel-run" --help | grep -q 'korvel-run' || { echo "korvel-run --help says nothing of itself"; exit 1; }
for page in korvel korvel-highlight korvel-run; do
  [[ -f $scratch/root/usr/share/man/man1/$page.1.gz ]] || { echo "no manual page for $page"; exit 1; }
done

if command -v lintian >/dev/null; then
  report=$(lintian --allow-root "$package" 2>&1 || true)
  if grep -q '^E: ' <<<"$report"; then echo "$report"; exit 1; fi
  echo "lintian: ${report:-no findings}"
fi
echo "package is valid: $(basename "$package")"
