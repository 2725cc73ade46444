#!/usr/bin/env bash
# Builds korvel-highlight optimised by a profile of its own work (profile-guided optimisation, as
# release builds of compilers and browsers are made): an instrumented build lists the shipped
# templates in every format, on one thread and on two, and the same folder is then built again
# from what those runs measured. Prints the program's path:
#   build-profiled/tools/highlight/korvel-highlight
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build >&2

dir=build-profiled
profile=$PWD/$dir/profile
configure() {
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_GUI=OFF -DKORVEL_TESTS=OFF \
        -DKORVEL_WERROR=ON -DKORVEL_PROFILE="$1" -DKORVEL_PROFILE_DIR="$profile" >&2
}
rm -rf "$profile"
configure generate
cmake --build "$dir" -j "$(nproc)" --target korvel-highlight >&2

# The training text: the templates, real TASM source shipped with the editor, many times over.
training=$(mktemp --suffix=.asm)
trap 'rm -f "$training"' EXIT
for _ in $(seq 400); do cat data/Templates/*.txt; done > "$training"
for format in tokens ansi html; do
  for threads in 1 2; do
    "$dir/tools/highlight/korvel-highlight" --threads "$threads" --rules data/Syntax.hgl --format "$format" \
      "$training" > /dev/null
  done
done

configure use
cmake --build "$dir" -j "$(nproc)" --target korvel-highlight >&2
echo "$dir/tools/highlight/korvel-highlight"
