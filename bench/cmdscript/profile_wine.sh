#!/usr/bin/env bash
# profile_wine.sh: where the time goes when `qvhost script` runs a benchmark
# program through the 32-bit script module (cmdscript.p) under Wine, and the
# same for the 32-bit Lua peer (lua_peer.exe).
#
# Usage:
#   ./qv profile PROGRAM [ours|lua|both]      (builds first, uses the build root)
#   bench/cmdscript/profile_wine.sh BUILD_ROOT PROGRAM [ours|lua|both]
#     BUILD_ROOT  a build root made by `QV_BUILD=BUILD_ROOT ./qv build`
#                 (uses BUILD_ROOT/win/bin and BUILD_ROOT/win/bench_programs)
#     PROGRAM     count | fib | text | kernel | clamp | grid | words | motion |
#                 listappend | listsum | listsort | listsplit |
#                 empty (the programs in
#                 bench/cmdscript/programs/ and shapes/), or the path of a .qvs/.lua file
#     which       ours (qvhost script + cmdscript.p), lua (lua_peer.exe) or
#                 both (default)
#   e.g.  ./qv profile fib
#         for p in count fib text kernel clamp grid words motion listappend listsum \
#             listsort listsplit; do ./qv profile $p; done
#
# Each side is run as bench_cmdscript_shipped runs it, as a process of its
# own with the working folder BUILD_ROOT/win/bin:
#   qvhost.exe script Z:\...\win\bench_programs\PROGRAM.qvs
#   lua_peer.exe Z:\...\win\bench_programs\PROGRAM.lua
# (the benchmark names the same files as <bin>\..\bench_programs\...).
# About a minute per program for both sides.  Needs perf and the mingw-w64
# binutils; without root and with kernel.perf_event_paranoid >= 2 only user
# space is sampled.
# First a warm-up run (which must exit 0), then PROFILE_TIMED runs without
# perf (wall seconds of the whole process, and of the empty program for the
# start-up), then PROFILE_RUNS runs under `perf record -e cpu-clock`, whose
# samples are added together and resolved by profile_wine_report.py (next to
# this script), each followed by a perf run of the empty program whose
# samples per run are taken off the split as start-up ("minus empty"):
# split module / host / wine+system / other, top functions by
# self time, self time by inlined function and source line, the hottest
# instructions, and the disassembly of the hottest functions around their hot
# instructions.
#
# Environment (all optional):
#   PROFILE_RUNS=3        perf runs added together
#   PROFILE_TIMED=5       timed runs without perf (best and median reported)
#   PROFILE_FREQ=10000    samples per second
#   PROFILE_TOP=25        functions listed
#   PROFILE_ANNOTATE=2    hottest functions disassembled (0: none)
#   PROFILE_CALLGRAPH=1   also record frame-pointer call chains (perf -g); the
#                         mingw -O2 code has no frame pointers, so the chains
#                         through PE code are not usable; kept off by default
#   PROFILE_OUT=DIR       where perf data and reports go (default
#                         BUILD_ROOT/profile/PROGRAM-ours, ...-lua)
#   PROFILE_WINEPREFIX=P  Wine prefix (default BUILD_ROOT/wineprefix-profile,
#                         created on first use, ~10 s; a prefix of its own so
#                         that a running test session is left alone)
#   PROFILE_DISPLAY=:N    X display for the Wine session; the programs need
#                         none, so by default none is used
# The wineserver of the prefix is started if none runs and stopped at the end
# (only when this script started it).
set -euo pipefail

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2; }
[ $# -ge 2 ] || usage
BUILD="$(cd "$1" 2>/dev/null && pwd)" || { printf 'profile_wine: no build root %s\n' "$1" >&2; exit 1; }
PROGRAM="$2"
WHICH="${3:-both}"
case "$WHICH" in ours | lua | both) ;; *) usage ;; esac
HERE="$(cd "$(dirname "$0")" && pwd)"
BIN="$BUILD/win/bin"
RUNS="${PROFILE_RUNS:-3}"
TIMED="${PROFILE_TIMED:-5}"
FREQ="${PROFILE_FREQ:-10000}"
TOP="${PROFILE_TOP:-25}"
ANNOTATE="${PROFILE_ANNOTATE:-2}"
export WINEPREFIX="${PROFILE_WINEPREFIX:-$BUILD/wineprefix-profile}"
export WINEDEBUG=-all
if [ -n "${PROFILE_DISPLAY:-}" ]; then export DISPLAY="$PROFILE_DISPLAY"; else unset DISPLAY; fi

die() { printf 'profile_wine: %s\n' "$*" >&2; exit 1; }
# The Lua peer is built only where its release archive lies (lua_peer.cmake);
# without the archive, building again does not help.
lua_archive() {
    local a
    a="$(sed -n 's/^QV_LUA_PEER_ARCHIVE:FILEPATH=//p' "$BUILD/win/CMakeCache.txt" 2>/dev/null)"
    printf '%s' "${a:-lua-5.4.6.tar.gz beside the checkout (../shared/peers/)}"
}
needed=(qvhost.exe cmdscript.p)
[ "$WHICH" = ours ] || needed+=(lua_peer.exe)
for f in "${needed[@]}"; do
    [ -f "$BIN/$f" ] && continue
    if [ "$f" = lua_peer.exe ] && [ ! -f "$(lua_archive)" ]; then
        die "the Lua peer is not built, since its source archive $(lua_archive) is missing: put the Lua 5.4.6 release archive there (or configure $BUILD/win with -DQV_LUA_PEER_ARCHIVE=FILE) and run ./qv build, or profile our side only: ./qv profile $PROGRAM ours"
    fi
    die "$BIN/$f is missing: run ./qv build first"
done
command -v perf >/dev/null || die "perf is not installed"
command -v i686-w64-mingw32-nm >/dev/null || die "i686-w64-mingw32-nm is not installed"

# The program files, as Windows paths (Z: is the Unix root in a Wine prefix).
winpath() { printf 'Z:%s' "$(realpath "$1" | tr / '\\')"; }
program_file() { # EXT -> path
    case "$PROGRAM" in
    *.qvs | *.lua) realpath -m "${PROGRAM%.*}.$1" ;;
    */* | *.*) die "$PROGRAM is neither a benchmark program (count, fib, text, kernel, clamp, grid, words, motion, listappend, listsum, listsort, listsplit, empty) nor a .qvs or .lua file" ;;
    *) echo "$BUILD/win/bench_programs/$PROGRAM.$1" ;;
    esac
}
NAME="$(basename "${PROGRAM%.*}")"

# Source root of the build, for shorter source paths in the report.
SOURCE_ROOT="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$BUILD/win/CMakeCache.txt" 2>/dev/null || true)"

# --- Wine session ---------------------------------------------------------
# A crash ends the process at once instead of waiting on a dialog.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== creating Wine prefix $WINEPREFIX" >&2
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    wineserver -w
fi
STARTED_SERVER=0
# `wineserver -k` fails when no server runs for the prefix; -k 0 sends no
# signal, so this only asks whether one runs.
if ! wineserver -k0 2>/dev/null; then
    wineserver -p </dev/null >/dev/null 2>&1
    STARTED_SERVER=1
fi
cleanup() { [ "$STARTED_SERVER" = 1 ] && wineserver -k 2>/dev/null || true; }
trap cleanup EXIT

# --- Runs -----------------------------------------------------------------
# The command line of a side for a program file, for the report.
command_line() { # SIDE FILE
    if [ "$1" = ours ]; then
        echo "$BIN/qvhost.exe" script "$(winpath "$2")"
    else
        echo "$BIN/lua_peer.exe" "$(winpath "$2")"
    fi
}
run() { # SIDE FILE [perf args...]: runs one program, fails on a status other than 0
    local side="$1" file="$2"; shift 2
    local exe
    if [ "$side" = ours ]; then exe=qvhost.exe; else exe=lua_peer.exe; fi
    (cd "$BIN" && if [ "$side" = ours ]; then "$@" wine "$exe" script "$(winpath "$file")"
                  else "$@" wine "$exe" "$(winpath "$file")"; fi) >/dev/null 2>&1
}
seconds() { # SIDE FILE -> wall seconds of one run
    local s e
    s=$(date +%s.%N)
    run "$1" "$2" || die "$1 run of $2 failed"
    e=$(date +%s.%N)
    python3 -c "print('%.3f' % ($e - $s))"
}
timings() { # SIDE FILE -> "best median"
    local t=() i
    for ((i = 0; i < TIMED; i++)); do t+=("$(seconds "$1" "$2")"); done
    python3 -c "import sys, statistics; v = sorted(map(float, sys.argv[1:])); print('%.3f %.3f' % (v[0], statistics.median(v)))" "${t[@]}"
}

PERF_EVENT=cpu-clock
# Without root and with kernel.perf_event_paranoid >= 2 only user space can
# be sampled.
if [ "$(id -u)" != 0 ] && [ "$(cat /proc/sys/kernel/perf_event_paranoid)" -ge 2 ]; then PERF_EVENT=cpu-clock:u; fi
CALLGRAPH=()
[ "${PROFILE_CALLGRAPH:-0}" = 1 ] && CALLGRAPH=(-g)

profile_side() { # SIDE
    local side="$1" ext exe module hosts=() out
    if [ "$side" = ours ]; then
        ext=qvs exe=qvhost.exe module="$BIN/cmdscript.p"
        hosts=(--host "$BIN/qvhost.exe")
        local p
        for p in "$BIN"/*.p; do [ "$p" = "$module" ] || hosts+=(--host "$p"); done
    else
        ext=lua exe=lua_peer.exe module="$BIN/lua_peer.exe"
    fi
    local file
    file="$(program_file "$ext")"
    [ -f "$file" ] || die "no program $file"
    out="${PROFILE_OUT:-$BUILD/profile}/$NAME-$side"
    mkdir -p "$out"
    rm -f "$out"/perf-*.data "$out"/empty-*.data

    run "$side" "$file" || die "$side: $file did not run (exit status other than 0)"
    local empty t
    empty="$(timings "$side" "$(program_file_empty "$ext")")"
    t="$(timings "$side" "$file")"
    local i baseline=()
    for ((i = 1; i <= RUNS; i++)); do
        run "$side" "$file" perf record -q -e "$PERF_EVENT" -F "$FREQ" "${CALLGRAPH[@]}" -o "$out/perf-$i.data" -- \
            || die "$side: the run under perf failed"
        if [ "$NAME" != empty ]; then
            run "$side" "$(program_file_empty "$ext")" perf record -q -e "$PERF_EVENT" -F "$FREQ" \
                -o "$out/empty-$i.data" -- || die "$side: the empty program's run under perf failed"
            baseline+=(--baseline "$out/empty-$i.data")
        fi
    done
    {
        echo "# $NAME ($side): $(command_line "$side" "$file")"
        echo "# build root $BUILD, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
        set -- $t
        local best="$1" median="$2"
        set -- $empty
        echo "wall seconds over $TIMED runs without perf: best $best, median $median;" \
            "empty program best $1, median $2; best minus empty: $(python3 -c "print('%.3f' % ($best - $1))")"
        echo "perf: $PERF_EVENT at $FREQ Hz, $RUNS run(s), data in $out"
        echo
        python3 "$HERE/profile_wine_report.py" --module "$module" "${hosts[@]}" --main "$exe" \
            --top "$TOP" --lines 15 --hot-addresses 15 --annotate "$ANNOTATE" \
            --source-root "$SOURCE_ROOT" --source-root "$BUILD/win/peers" "${baseline[@]}" "$out"/perf-*.data
    } >"$out/report.txt"
    cat "$out/report.txt"
    echo
    echo "(this report is kept in $out/report.txt)"
    echo
}
program_file_empty() { # EXT
    echo "$BUILD/win/bench_programs/empty.$1"
}

case "$WHICH" in
ours) profile_side ours ;;
lua) profile_side lua ;;
both) profile_side ours; profile_side lua ;;
esac
