#!/bin/sh
# Runs a command RUNS times and checks that every run prints the same as
# the first; prints the first run's output and then "RUNS runs alike", or
# the difference of the first run that differs and fails.  The outputs are
# kept in OUT_DIR (in the build tree).
# Usage: same_every_time.sh RUNS OUT_DIR COMMAND [ARGS...]
runs="$1"
dir="$2"
shift 2
mkdir -p "$dir" || exit 2
"$@" 2>&1 | tr -d '\r' > "$dir/first"
i=2
while [ "$i" -le "$runs" ]; do
    "$@" 2>&1 | tr -d '\r' > "$dir/next"
    if ! cmp -s "$dir/first" "$dir/next"; then
        cat "$dir/first"
        echo "run $i differs from the first:"
        diff "$dir/first" "$dir/next"
        exit 1
    fi
    i=$((i + 1))
done
cat "$dir/first"
echo "$runs runs alike"
