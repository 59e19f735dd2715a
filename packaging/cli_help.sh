#!/bin/sh
# Runs noteloom-cli (path in $1) with the other arguments for help2man, which
# reads a usage line into the synopsis only after "Usage:" or "or:": the
# usage's aligned further lines get an "or:".
cli=$1
shift
out=$("$cli" "$@") || exit
printf '%s\n' "$out" | sed 's/^       \(noteloom-cli \)/   or: \1/'
