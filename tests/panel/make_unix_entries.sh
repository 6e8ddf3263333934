#!/bin/sh
# Makes, for the win32 suite under wine, one directory per hostile entry that
# a Windows program cannot make itself: a wave file's name taken by a Unix
# link to another file, a dangling link or a FIFO. Each directory also holds
# the file the link points to.
set -eu
root=$1
rm -rf "$root"
mkdir -p "$root"
for name in CorvaneTemp.qul Corvane.qul; do
    stem=${name%.qul}
    for kind in LinkToFile DanglingLink Fifo; do
        dir="$root/$stem$kind"
        mkdir "$dir"
        printf "the user's own file\n" > "$dir/other.txt"
        case $kind in
            LinkToFile) ln -s other.txt "$dir/$name" ;;
            DanglingLink) ln -s missing.txt "$dir/$name" ;;
            Fifo) mkfifo "$dir/$name" ;;
        esac
    done
done
