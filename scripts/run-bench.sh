#!/usr/bin/env bash
# Runs every benchmark program in the given folder, one after the other, keeping each one's
# results as JSON in <folder>/results, then prints the goal table read from them.
set -euo pipefail
dir="$1"
results="$dir/results"
rm -rf "$results"
mkdir -p "$results"
found=0
while IFS= read -r b; do
  found=1
  name="$(basename "$b")"
  echo "== $name"
  # One program failing (a missing display, a crash) must not hide the others' figures.
  "$b" --benchmark_min_time=0.2 --benchmark_out="$results/$name.json" --benchmark_out_format=json ||
    echo "($name stopped with an error)"
done < <(find "$dir" -maxdepth 3 -type f -executable -name 'bench_*' | sort)
[ "$found" = 1 ] || echo "no benchmarks built in $dir"
echo
echo "== goals"
python3 "$(dirname "$0")/bench_goals.py" "$results"
