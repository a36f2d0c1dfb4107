#!/usr/bin/env bash
# Runs every libFuzzer target built in the given folder (default build/fuzz) for FUZZ_SECONDS
# (default 60) each, seeded with the save fixtures. The corpus grows in <folder>/corpus/<target>,
# and inputs that fail land in <folder>/artifacts/.
set -euo pipefail
dir="${1:-build/fuzz}"
seconds="${FUZZ_SECONDS:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"

found=0
while IFS= read -r target; do
  found=1
  name="$(basename "$target")"
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus" "$dir/artifacts"
  cp -n "$root"/tests/fixtures/nrbf/*.gd "$corpus/" 2>/dev/null || true
  echo "== $name (${seconds} s)"
  "$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$dir/artifacts/$name-" -print_final_stats=1 "$corpus"
done < <(find "$dir" -type f -executable -name 'fuzz_*' | sort)

if [ "$found" = 0 ]; then
  echo "run-fuzz: no fuzz targets in $dir (configure with -DTHRONG_BUILD_FUZZ=ON and clang)" >&2
  exit 1
fi
