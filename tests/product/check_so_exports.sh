#!/bin/sh
# The Linux module exports the same two entries and nothing else.
set -eu
exports=$(nm -D --defined-only "$1" | awk '$2 == "T" { print $3 }' | sort | tr '\n' ' ')
[ "$exports" = "getModuleProperties makeModule " ] || { echo "FAIL: exports are '$exports'"; exit 1; }
echo "exports: $exports"
