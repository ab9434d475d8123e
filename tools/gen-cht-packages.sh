#!/usr/bin/env bash
# Regenerates the traditional-Chinese language packages (suite/data/MultiLanguage/CHT) from the
# designed texts of the forms: the report test program opens every form as designed, walks its
# captions, hints, items, columns and language strings, converts them with the
# language-conversion library's GBtoBIG5 and writes one <class>.Lng per form class.
# Usage: bash tools/gen-cht-packages.sh [build folder]   (default build/default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/default}"
cmake --build "$build" -j2 --target test_report Kvlanguage
program="$(find "$build" -name test_report -type f -perm -u+x | head -n 1)"
[ -n "$program" ] || { echo "test_report not found under $build" >&2; exit 1; }
out="$root/suite/data/MultiLanguage/CHT"
mkdir -p "$out"
KV_WRITE_CHT="$out" "$program" --gtest_filter='DesignedForms.WriteTraditionalPackages'
ls -1 "$out"
