#!/bin/sh
# The bundle in Debian's LV2 tools, as a DAW's scan sees it.
#   check_bundle.sh validate BUNDLE: lv2_validate accepts every Turtle file
#   of the bundle.
#   check_bundle.sh info BUNDLE: lv2info lists the ports, the X11 UI and the
#   presets, with nothing on standard error.
set -eu
mode=$1
bundle=$2
fail() { echo "FAIL: $*"; exit 1; }
scratch=$(mktemp -d /tmp/corvane-lv2-bundle-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

case $mode in
validate)
    files=$(find "$bundle" -name '*.ttl' | sort)
    [ -n "$files" ] || fail "no Turtle files in $bundle"
    # The files together, as a host reads the bundle. Its exit status says
    # nothing: the count of errors does.
    # shellcheck disable=SC2086
    lv2_validate $files >"$scratch/out" 2>&1 || true
    grep -q '^Found 0 errors' "$scratch/out" ||
        fail "$(grep -E '^(error|Found)' "$scratch/out" | head -5)"
    echo "$(echo "$files" | wc -l) files valid"
    ;;
info)
    # A directory holding only bundle directories: ours, and the core
    # specification that names the plug-in classes.
    mkdir "$scratch/lv2"
    ln -s "$bundle" "$scratch/lv2/qul-corvane.lv2"
    ln -s /usr/lib/lv2/core.lv2 "$scratch/lv2/core.lv2"
    LV2_PATH="$scratch/lv2" lv2info urn:qul:corvane-b >"$scratch/out" 2>"$scratch/err" ||
        fail "lv2info: $(cat "$scratch/err")"
    [ ! -s "$scratch/err" ] || fail "lv2info on standard error: $(head -5 "$scratch/err")"
    grep -q 'Class: *Instrument Plugin' "$scratch/out" || fail "not an instrument"
    for symbol in control notify out pitch sync mute attack release voices hard_sync \
                  sync_sweep bend_range; do
        grep -q "Symbol: *$symbol\$" "$scratch/out" || fail "no port $symbol"
    done
    [ "$(grep -c 'Symbol:' "$scratch/out")" -eq 12 ] || fail "not 12 ports"
    # The ports that stand for the module's pins go by the pins' names.
    for name in Pitch Sync Mute Output; do
        grep -q "Name: *$name\$" "$scratch/out" || fail "no port named $name"
    done
    grep -q 'Class: *http://lv2plug.in/ns/extensions/ui#X11UI' "$scratch/out" || fail "no X11 UI"
    grep -q "Binary: .*/corvane_lv2_ui.so\$" "$scratch/out" || fail "no UI binary"
    # The presets, one a line between "Presets:" and the first port.
    presets=$(sed -n '/Presets:/,/Port 0:/p' "$scratch/out" | sed '1d;$d' | grep -c '[^[:space:]]')
    [ "$presets" -eq 19 ] || fail "$presets presets, not 19"
    for name in Sine "Saw 1" Square Pulse "Digital 10"; do
        grep -q "^[[:space:]]*$name\$" "$scratch/out" || fail "no preset $name"
    done
    echo "ports, UI and 19 presets listed"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
