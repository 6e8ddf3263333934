#!/bin/sh
# The help of each corvane-host command, as a section of its manual page
# (a help2man include file).
# usage: manual_commands.sh PROGRAM OUTPUT
set -eu
program=$1
output=$2
commands=$("$program" --help | awk '/^commands:/ { listing = 1; next }
                                   listing && /^$/ { exit }
                                   listing && /^  [a-z]/ { print $1 }')
{
    echo "[COMMANDS]"
    for command in $commands; do
        echo ".PP"
        echo ".nf"
        "$program" help "$command" | sed -e 's/\\/\\e/g' -e "s/^[.']/\\\\\\&&/"
        echo ".fi"
    done
} >"$output"
