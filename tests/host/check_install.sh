#!/bin/sh
# An install into a fresh prefix: the programs run from there and find the
# module and each other, and the manuals are in place.
# usage: check_install.sh BUILD-DIR SOURCE-DIR
set -eu
build=$1
source=$2
prefix=$(mktemp -d /tmp/corvane-install-XXXXXX)
elsewhere=$(mktemp -d /tmp/corvane-install-run-XXXXXX)
trap 'rm -rf "$prefix" "$elsewhere"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for program in corvane-host corvane-live corvane-validate; do
    [ -x "$prefix/bin/$program" ] || fail "no $program in bin/"
done
[ -f "$prefix/lib/corvane/QUL Corvane_B.so" ] || fail "no module in lib/corvane/"
[ -z "$(find "$prefix/bin" -name '*.so')" ] || fail "a module file in bin/"
# The LV2 bundle, with the module file it loads.
for file in manifest.ttl corvane.ttl presets.ttl corvane_lv2.so "QUL Corvane_B.so"; do
    [ -f "$prefix/lib/lv2/qul-corvane.lv2/$file" ] || fail "no $file in lib/lv2/qul-corvane.lv2/"
done

# Run from elsewhere, with no module named: the installed one is found.
cd "$elsewhere"
"$prefix/bin/corvane-host" info >info.txt 2>info.err || fail "info: $(cat info.err)"
grep -qF "$prefix/lib/corvane/QUL Corvane_B.so" info.txt || fail "info names no installed module"
grep -q ' shape ' info.txt || fail "info lists no shape pin"
"$prefix/bin/corvane-host" validate --list >list.txt || fail "validate --list"
[ -s list.txt ] || fail "validate lists no checks"

for program in corvane-host corvane-live corvane-validate; do
    page="$prefix/share/man/man1/$program.1"
    [ -f "$page" ] || fail "no manual page $page"
    MANWIDTH=100 man -l "$page" >page.txt 2>/dev/null || fail "man -l $page"
    grep -q "$program" page.txt || fail "$program.1 does not name the program"
done
MANWIDTH=100 man -l "$prefix/share/man/man1/corvane-host.1" >page.txt 2>/dev/null
for command in info render panel play menus sheet validate live help; do
    grep -Eq "^ +$command( |$)" page.txt || fail "corvane-host.1 does not name $command"
done
MANWIDTH=100 man -l "$prefix/share/man/man1/corvane-live.1" | grep -q -- "--editor-dir" ||
    fail "corvane-live.1 does not list --editor-dir"
for document in "$source"/docs/*; do
    [ -e "$document" ] || continue
    [ -f "$prefix/share/doc/corvane/$(basename "$document")" ] || fail "$document is not installed"
done
echo "installed and ran from $prefix"
