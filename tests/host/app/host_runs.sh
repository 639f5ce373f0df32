#!/bin/bash
# qvhost and ./qv as a user runs them from a shell, one case per call:
#   host_runs.sh CASE SOURCE_DIR BIN_DIR
# Each case prints what it checks and "FAIL: ..." for each fault, and exits
# non-zero when there was one.  Everything written stays in BIN_DIR/runs/CASE.
# The Windows programs run under Wine with the caller's WINEPREFIX and
# DISPLAY (./qv test sets both).
set -u
CASE="$1" ROOT="$2" BIN="$3"
OUT="$BIN/runs/$CASE"
rm -rf "$OUT" && mkdir -p "$OUT"
export WINEDEBUG=-all
: "${WINEPREFIX:=$(cd "$BIN/../.." && pwd)/wineprefix}"
export WINEPREFIX
faults=0
fail() { echo "FAIL: $*"; faults=$((faults + 1)); }
win() { winepath -w "$1" 2>/dev/null; }
qvhost() { wine "$BIN/qvhost.exe" "$@"; }

# expect STATUS WANTED TEXT FILE: the run's status and a line of its output.
expect() {
    [ "$1" = "$2" ] || fail "exit status $1, expected $2"
    grep -qF -- "$3" "$4" || { fail "no \"$3\" in $4:"; sed 's/^/    /' "$4"; }
}

# A scene long enough that no run ends by itself within a test's time.
long_scene() { sed 's/^Frames 1 24$/Frames 1 100000/' "$ROOT/examples/scenes/demo.scene" > "$1"; }

# interrupt NAME READY PROGRAM ARGUMENTS...: starts the program (output in OUT/NAME.out and
# .err), waits until READY (an extended pattern) shows in its output, sends
# the program itself (not a shell around it) SIGINT as Ctrl-C does, and leaves its exit status in STATUS.  A command
# that does not end within 30 s is a fault (and is ended).
interrupt() {
    local name="$1" ready="$2"
    shift 2
    # With job control on, as in a terminal: a shell script's background
    # commands otherwise start with SIGINT ignored.
    set -m
    "$@" > "$OUT/$name.out" 2> "$OUT/$name.err" &
    local pid=$! tries=0
    set +m
    until grep -qE -- "$ready" "$OUT/$name.out" "$OUT/$name.err" 2>/dev/null; do
        tries=$((tries + 1))
        if [ $tries -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
            fail "$name: \"$ready\" never showed"
            break
        fi
        sleep 0.1
    done
    sleep "${SETTLE:-0}"
    kill -INT $pid 2>/dev/null
    tries=0
    while kill -0 $pid 2>/dev/null && [ $tries -lt 300 ]; do sleep 0.1; tries=$((tries + 1)); done
    if kill -0 $pid 2>/dev/null; then
        fail "$name: still running 30 s after SIGINT"
        kill -KILL $pid
    fi
    wait $pid
    STATUS=$?
    tr -d '\r' < "$OUT/$name.out" > "$OUT/$name.stdout" && tr -d '\r' < "$OUT/$name.err" > "$OUT/$name.stderr"
}

# No process of the run is left: none names this case's folder.
no_process_left() {
    local left
    left="$(pgrep -f -- "$OUT" || true)"
    [ -z "$left" ] || fail "processes left: $(ps -o pid,args -p "$(echo $left | tr ' ' ,)")"
}

# Every Targa file in DIR is whole: header, pixels of the demo scene's size.
whole_frames() {
    local f size
    for f in "$1"/frame_*.tga; do
        [ -e "$f" ] || { fail "no frame was written in $1 before the interruption"; return; }
        size=$(stat -c %s "$f")
        [ "$size" = $((18 + 320 * 240 * 4)) ] || fail "$f has $size bytes: half-written"
    done
    local stray
    stray="$(find "$1" -name '*.tmp' -o -name '*.part')"
    [ -z "$stray" ] || fail "left behind: $stray"
}

case "$CASE" in
interrupt-render)
    long_scene "$OUT/long.scene"
    interrupt render '^frame 2 ' wine "$BIN/qvhost.exe" render --scene "$(win "$OUT/long.scene")" --out "$(win "$OUT/frames")" \
        --save "$(win "$OUT/saved.scene")"
    expect "$STATUS" 130 "qvhost render: interrupted, stopped after" "$OUT/render.stderr"
    whole_frames "$OUT/frames"
    [ ! -e "$OUT/saved.scene" ] || fail "the scene was saved after the interruption"
    no_process_left
    ;;
interrupt-script)
    long_scene "$OUT/long.scene"
    printf 'function onerror() { print("onerror ran: ", errortext()) }\nfunction main() {\n RenderRange(1, 100000)\n}\n' \
        > "$OUT/long.qvs"
    interrupt script '^frame 2 ' wine "$BIN/qvhost.exe" script "$(win "$OUT/long.qvs")" --scene "$(win "$OUT/long.scene")" \
        --out "$(win "$OUT/frames")"
    expect "$STATUS" 130 "qvhost script: interrupted" "$OUT/script.stderr"
    grep -q '^info: onerror ran: RenderRange failed: the render was stopped after' "$OUT/script.stdout" ||
        fail "onerror did not run: $(cat "$OUT/script.stdout" | tail -3)"
    whole_frames "$OUT/frames"
    no_process_left
    ;;
interrupt-plugin)
    cp "$ROOT/examples/scenes/demo.scene" "$OUT/gallery.scene"
    cd "$OUT" || exit 1
    # The gallery's input script uses every control for some seconds and
    # saves a picture at its end; the interruption comes once it has opened
    # its panel (its lookups are traced) and a little more.
    SETTLE=2 interrupt plugin 'trace: lookup "QVPanelServices"' wine "$BIN/qvhost.exe" --trace-lookups run-plugin "$(win "$BIN/examples/gallery.p")" --server Generic Gallery \
        --scene "$(win "$OUT/gallery.scene")" --input "$(win "$ROOT/examples/gallery/gallery_input.txt")"
    expect "$STATUS" 130 "qvhost run-plugin: interrupted" "$OUT/plugin.stderr"
    [ ! -e "$OUT/gallery.png" ] || fail "the input script's picture was written after the interruption"
    no_process_left
    ;;
max-seconds-render)
    # One long host command ends at --max-seconds, the way a user's stop ends it.
    long_scene "$OUT/long.scene"
    printf 'function onerror() { print("onerror ran: ", errortext()) }\nfunction main() {\n RenderRange(1, 100000)\n}\n' \
        > "$OUT/long.qvs"
    qvhost script "$(win "$OUT/long.qvs")" --scene "$(win "$OUT/long.scene")" --out "$(win "$OUT/frames")" \
        --max-seconds 1 > "$OUT/run.out" 2> "$OUT/run.err"
    status=$?
    tr -d '\r' < "$OUT/run.err" > "$OUT/run.stderr"
    expect "$status" 1 "long.qvs line 3: RenderRange failed: the render was stopped after" "$OUT/run.stderr"
    grep -q 'onerror ran: RenderRange failed' "$OUT/run.out" || fail "onerror did not run"
    whole_frames "$OUT/frames"
    ;;
readme)
    # The README's commands for running the host by hand, as written, from a
    # build root without their outputs (./qv test has made the Wine prefix
    # that its first line, ./qv demo, would make).
    BUILD="$(cd "$BIN/../.." && pwd)"
    rm -rf "$BUILD/hand" "$BIN/frames" "$BIN/built.scene"
    sed -n '/^## Running the host by hand/,/^## Outputs/p' "$ROOT/README.md" |
        awk '/^```/ {inside = !inside; if (!inside) n++; next} inside && n == 0' > "$OUT/commands.sh"
    grep -q 'qvhost.exe --trace-lookups render' "$OUT/commands.sh" || fail "the README's commands were not found"
    # Only the build root's place differs from the README's (build/ beside the sources).
    sed -i -e '/^\.\/qv demo/d' -e "s|^cd build/win/bin|cd \"$BIN\"|" -e "s|\.\./\.\./\.\./examples/|$ROOT/examples/|g" \
        "$OUT/commands.sh"
    (cd "$ROOT" && bash -e "$OUT/commands.sh") > "$OUT/run.out" 2>&1
    status=$?
    tr -d '\r' < "$OUT/run.out" > "$OUT/run.log"
    expect "$status" 0 "saved the scene to ../../hand/render/saved.scene" "$OUT/run.log"
    grep -q '^  server 1: class "ImageFilterHandler", name "SpecialBuffer"' "$OUT/run.log" || fail "modules: $(head -5 "$OUT/run.log")"
    grep -q 'contact sheet' "$OUT/run.log" || fail "the demo command wrote no contact sheet"
    [ -f "$BUILD/hand/render/frame_0003.tga" ] || fail "render wrote no frame 3 into hand/render"
    [ -f "$BIN/built.scene" ] || fail "the example script saved no scene"
    ;;
qv-usage)
    # ./qv's usage errors exit 2 before any work, --help exits 0.
    for args in "demo x" "test --all" "profile" "profile count fast" "profile nosuch" "profile missing.qvs" \
        "fuzz soon" "fuzz 1 2" "pictures --now" "nothing" ""; do
        # shellcheck disable=SC2086
        QV_BUILD="$OUT/build" "$ROOT/qv" $args > "$OUT/run.out" 2>&1
        status=$?
        [ "$status" = 2 ] || fail "./qv $args: exit status $status, expected 2: $(cat "$OUT/run.out")"
        grep -q '^qv: ' "$OUT/run.out" || fail "./qv $args: no message"
    done
    for args in "--help" "-h" "help" "demo --help"; do
        # shellcheck disable=SC2086
        QV_BUILD="$OUT/build" "$ROOT/qv" $args > "$OUT/run.out" 2>&1
        expect $? 0 "usage: ./qv COMMAND" "$OUT/run.out"
    done
    [ ! -e "$OUT/build" ] || fail "a usage error built something"
    ;;
qv-unwritable-build)
    # A build root that cannot be made: ./qv says so and which setting
    # chooses another, and fails.
    for args in build demo; do
        QV_BUILD=/proc/qv-build "$ROOT/qv" $args > "$OUT/run.out" 2>&1
        expect $? 1 "qv: cannot make or write the build tree /proc/qv-build/win (QV_BUILD=DIR chooses another build root)" \
            "$OUT/run.out"
    done
    ;;
profile-archive)
    # Without the Lua peer's archive, ./qv profile says so and how to mend it.
    mkdir -p "$OUT/root/win/bin"
    touch "$OUT/root/win/bin/qvhost.exe" "$OUT/root/win/bin/cmdscript.p"
    echo "QV_LUA_PEER_ARCHIVE:FILEPATH=$OUT/missing/lua-5.4.6.tar.gz" > "$OUT/root/win/CMakeCache.txt"
    "$ROOT/bench/cmdscript/profile_wine.sh" "$OUT/root" count both > "$OUT/run.out" 2>&1
    expect $? 1 "the Lua peer is not built, since its source archive $OUT/missing/lua-5.4.6.tar.gz is missing" \
        "$OUT/run.out"
    grep -q "build first" "$OUT/run.out" && fail "it still says to build first"
    ;;
no-display-server)
    # DISPLAY names a display where no X server runs.
    n=200
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    DISPLAY=":$n" qvhost options --scene "$(win "$ROOT/examples/scenes/demo.scene")" > "$OUT/run.out" 2>&1
    status=$?
    tr -d '\r' < "$OUT/run.out" > "$OUT/run.log"
    expect "$status" 1 "DISPLAY is :$n, but no X server runs there" "$OUT/run.log"
    ;;
*)
    echo "host_runs.sh: no case $CASE"
    exit 2
    ;;
esac
[ "$faults" = 0 ] && echo "$CASE: passed"
exit "$faults"
