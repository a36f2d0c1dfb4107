#!/usr/bin/env bash
# Runs every libFuzzer target built in the given folder (default build/fuzz) for FUZZ_SECONDS
# (default 60) each, or only those named in FUZZ_TARGETS ("fuzz_prefs_file fuzz_stage_catalog").
# Each starts from seeds of its own kind: the save fixtures, the shipped content files, a
# preferences file. The corpus grows in <folder>/corpus/<target>, and inputs that fail land in
# <folder>/artifacts/.
set -euo pipefail
dir="${1:-build/fuzz}"
seconds="${FUZZ_SECONDS:-60}"
only="${FUZZ_TARGETS:-}"
root="$(cd "$(dirname "$0")/.." && pwd)"

# Copies the seeds of one target into its corpus (files under the length limit only).
seed() {
  local name="$1" corpus="$2"
  local -a files=()
  case "$name" in
    fuzz_nrbf_reader) files=("$root"/tests/fixtures/nrbf/*.gd) ;;
    fuzz_content_loader) files=("$root"/content/scenes/*.json "$root"/content/prefabs/*.json "$root"/content/data/*.json) ;;
    fuzz_prefs_file) files=("$root"/tests/fuzz/seeds/prefs.json) ;;
    fuzz_stage_catalog) files=("$root"/content/data/StagesAsset.json) ;;
  esac
  for f in "${files[@]}"; do
    [ -f "$f" ] && [ "$(stat -c %s "$f")" -le 65536 ] && cp -n "$f" "$corpus/" 2>/dev/null || true
  done
}

found=0
while IFS= read -r target; do
  name="$(basename "$target")"
  if [ -n "$only" ] && [[ " $only " != *" $name "* ]]; then continue; fi
  found=1
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus" "$dir/artifacts"
  seed "$name" "$corpus"
  echo "== $name (${seconds} s)"
  "$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$dir/artifacts/$name-" -print_final_stats=1 "$corpus"
done < <(find "$dir" -type f -executable -name 'fuzz_*' | sort)

if [ "$found" = 0 ]; then
  echo "run-fuzz: no fuzz targets in $dir (configure with -DTHRONG_BUILD_FUZZ=ON and clang)" >&2
  exit 1
fi
