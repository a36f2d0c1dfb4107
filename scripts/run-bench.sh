#!/usr/bin/env bash
# Runs every benchmark program in the given folder, one after the other.
set -euo pipefail
dir="$1"
found=0
while IFS= read -r b; do
  found=1
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done < <(find "$dir" -maxdepth 3 -type f -executable -name 'bench_*' | sort)
[ "$found" = 1 ] || echo "no benchmarks built in $dir"
