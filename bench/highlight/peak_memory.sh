#!/usr/bin/env bash
# Peak memory of `korvel-highlight --format tokens` on a generated 100,000-line TASM file, against
# the budget of 3 times the file's size plus 20 MB.
#   bench/highlight/peak_memory.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
tool=$build/tools/highlight/korvel-highlight
[[ -x $tool ]] || { echo "Build korvel-highlight first: cmake --build $build --target korvel-highlight" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/gen_asm.py --lines 100000 --seed 9 > "$work/program.asm"
size=$(stat -c %s "$work/program.asm")

/usr/bin/time -f '%M' -o "$work/peak" "$tool" --rules data/Syntax.hgl --format tokens "$work/program.asm" > "$work/tokens"
peak_kb=$(cat "$work/peak")
budget_kb=$(( (3 * size + 20 * 1024 * 1024) / 1024 ))
echo "input: $((size / 1024)) KiB, 100000 lines; token records: $(wc -l < "$work/tokens")"
echo "peak resident memory: ${peak_kb} KiB; budget (3 x input + 20 MiB): ${budget_kb} KiB"
if (( peak_kb > budget_kb )); then
  echo "OVER BUDGET" >&2
  exit 1
fi
echo "within budget"
