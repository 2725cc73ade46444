#!/usr/bin/env bash
# Runs the stand-in TASM and TLINK in DOSBox on the debug fixtures, as a debug build asks them
# (TASM /l, TLINK /m, names given or left to the defaults), and checks that they write the
# prepared listings, maps and programs byte for byte, and a listing and map for any other source.
#   run_standins.sh DOSBOX TOOLS_FOLDER FIXTURES_FOLDER SOURCE_FOLDER
set -euo pipefail
dosbox=$1 tools=$2 prepared=$3 sources=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/korvel-standins.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$tools"/TASM.EXE "$tools"/TLINK.EXE "$sources"/DEBUGEXE.ASM "$sources"/DEBUGLIB.INC "$sources"/DEBUGCOM.ASM "$work"
printf '; no fixture\r\n        mov ax, 1\r\n' > "$work/PLAIN.ASM"
printf '%s\r\n' \
  'TASM /l /zi DEBUGEXE.ASM > OUT.TXT' \
  'TLINK /m /v DEBUGEXE.OBJ >> OUT.TXT' \
  'TASM DEBUGCOM.ASM,DEBUGCOM.OBJ,DEBUGCOM.LST >> OUT.TXT' \
  'TLINK /t DEBUGCOM.OBJ,DEBUGCOM.COM,DEBUGCOM.MAP >> OUT.TXT' \
  'TASM /l PLAIN.ASM >> OUT.TXT' \
  'TLINK /m PLAIN.OBJ >> OUT.TXT' \
  'DEBUGEXE.EXE > RUNEXE.TXT' \
  'DEBUGCOM.COM > RUNCOM.TXT' > "$work/GO.BAT"
mkdir "$work/home"
# A private home and no window or sound; the time limit ends a run that hangs.
HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 \
  "$dosbox" -noconsole -c "mount c \"$work\"" -c "c:" -c "call GO.BAT" -c "exit" > /dev/null 2>&1
status=0
for file in DEBUGEXE.LST DEBUGEXE.MAP DEBUGEXE.EXE DEBUGCOM.LST DEBUGCOM.MAP DEBUGCOM.COM; do
  if ! cmp -s "$work/$file" "$prepared/$file"; then
    echo "FAILED: $file is not the prepared one"
    status=1
  fi
done
for file in PLAIN.LST PLAIN.MAP PLAIN.EXE; do
  if [[ ! -s "$work/$file" ]]; then
    echo "FAILED: no $file"
    status=1
  fi
done
grep -q 'Program entry point at' "$work/PLAIN.MAP" || { echo "FAILED: PLAIN.MAP is no map"; status=1; }
# The fixtures' programs run: the sum of their numbers, and three stars.
[[ "$(tr -d '\r' < "$work/RUNEXE.TXT")" == "Sum: 9" ]] || { echo "FAILED: DEBUGEXE.EXE printed '$(cat "$work/RUNEXE.TXT")'"; status=1; }
[[ "$(cat "$work/RUNCOM.TXT")" == "***" ]] || { echo "FAILED: DEBUGCOM.COM printed '$(cat "$work/RUNCOM.TXT")'"; status=1; }
if [[ $status -ne 0 ]]; then
  echo "What the tools printed:"
  cat "$work/OUT.TXT" || true
fi
exit $status
