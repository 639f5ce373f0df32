#!/usr/bin/env python3
"""Self-time report for a 32-bit PE program profiled under Wine with perf.

perf cannot name code in PE images: Wine copies the sections of a PE file
whose file alignment is below the page size into anonymous memory, so perf
sees "[JIT]" or "[unknown]" addresses there.  This script resolves them
itself: each PE image shows up in the perf data as a one-page mapping of the
file at offset 0 (its headers) at the address it was loaded at; the image's
size and preferred base come from its PE headers, and names from its COFF
symbol table (i686-w64-mingw32-nm, which also works for Wine's builtin
DLLs).  Samples outside PE images keep perf's own names (ELF libraries of
Wine, libc, the kernel).

Usage (normally called by profile_wine.sh):
  profile_wine_report.py --module FILE [--host FILE ...] [--main COMM]
                         [--top N] [--system-top N] [--annotate N]
                         [--hot-addresses N] PERF_DATA...

  --module   the PE file whose code counts as "module" (cmdscript.p, or
             lua_peer.exe for the Lua peer)
  --host     PE files that count as "host" (qvhost.exe, other project .p)
  --main     process name (comm) of the profiled program; samples of other
             processes (explorer.exe started by Wine, ...) are listed apart
  --annotate disassemble the N hottest module/host functions with samples
             per instruction
Several perf data files (repeated runs) are added together.
"""
import argparse
import bisect
import collections
import os
import re
import struct
import subprocess
import sys
import types

NM = "i686-w64-mingw32-nm"
OBJDUMP = "i686-w64-mingw32-objdump"

MMAP = re.compile(r"PERF_RECORD_MMAP2? (-?\d+)/(-?\d+): \[0x([0-9a-f]+)\(0x([0-9a-f]+)\) @ (0x[0-9a-f]+|0)"
                  r"(?: [0-9a-f]+:[0-9a-f]+ \d+ \d+)?\]: (\S+) (.*)$")
COMM = re.compile(r"PERF_RECORD_COMM(?: exec)?: (.*):(-?\d+)/(-?\d+)\s*$")
SAMPLE = re.compile(r"^\s*(-?\d+)/(-?\d+)\s+[\d.]+:\s+\S+:\s+([0-9a-f]+)\s+(.*?)\s+\((.*)\)\s*$")


def pe_header(path):
    """(preferred image base, size of image) of a PE file, or None."""
    try:
        with open(path, "rb") as f:
            head = f.read(4096)
    except OSError:
        return None
    if len(head) < 64 or head[:2] != b"MZ":
        return None
    pe = struct.unpack_from("<I", head, 0x3C)[0]
    if pe + 0x58 > len(head) or head[pe:pe + 4] != b"PE\0\0":
        return None
    opt = pe + 24
    magic = struct.unpack_from("<H", head, opt)[0]
    if magic == 0x10B:  # PE32
        base = struct.unpack_from("<I", head, opt + 28)[0]
    elif magic == 0x20B:  # PE32+
        base = struct.unpack_from("<Q", head, opt + 24)[0]
    else:
        return None
    size = struct.unpack_from("<I", head, opt + 56)[0]
    return base, size


class Symbols:
    """Function names of one PE file by preferred address."""

    def __init__(self, path):
        self.addresses, self.names = [], []
        try:
            out = subprocess.run([NM, "-C", "--defined-only", path], capture_output=True, text=True,
                                 errors="replace").stdout
        except OSError:
            out = ""
        seen = {}
        for line in out.splitlines():
            parts = line.split(" ", 2)
            if len(parts) < 3 or parts[1] not in ("T", "t", "W", "w"):
                continue
            name = parts[2]
            if name.startswith("."):  # section symbols
                continue
            address = int(parts[0], 16)
            # Prefer a global name over a local alias at the same address.
            if address not in seen or (parts[1] in "TW" and seen[address][0] not in "TW"):
                seen[address] = (parts[1], name)
        for address in sorted(seen):
            self.addresses.append(address)
            self.names.append(seen[address][1])

    def lookup(self, address):
        """(function name, its start address) or (None, None)."""
        i = bisect.bisect_right(self.addresses, address) - 1
        if i < 0:
            return None, None
        return self.names[i], self.addresses[i]


class Image:
    def __init__(self, start, path, base, size):
        self.start, self.path, self.base, self.size = start, path, base, size
        self.end = start + size


def classify_file(path, module, hosts):
    real = os.path.realpath(path)
    if real == module:
        return "module"
    if real in hosts:
        return "host"
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--module", required=True)
    ap.add_argument("--host", action="append", default=[])
    ap.add_argument("--main", default=None)
    ap.add_argument("--top", type=int, default=25)
    ap.add_argument("--system-top", type=int, default=12)
    ap.add_argument("--annotate", type=int, default=0)
    ap.add_argument("--hot-addresses", type=int, default=0)
    ap.add_argument("--lines", type=int, default=0)
    ap.add_argument("--source-root", action="append", default=[])
    ap.add_argument("--baseline", action="append", default=[],
                    help="perf data of the empty program: its samples per run are taken off the split")
    ap.add_argument("data", nargs="+")
    args = ap.parse_args()

    module = os.path.realpath(args.module)
    hosts = {os.path.realpath(h) for h in args.host}
    symbols = {}

    def symbols_of(path):
        if path not in symbols:
            symbols[path] = Symbols(path)
        return symbols[path]

    def collect(files):
        """Counters of the samples in `files`, added together."""
        # Counters over all runs.
        category = collections.Counter()  # of main-process samples
        system_detail = collections.Counter()  # wine PE / ELF / kernel
        functions = collections.Counter()  # (category, file, name) -> samples
        function_start = {}  # (file, name) -> preferred start address
        addresses = collections.Counter()  # (file, preferred address) -> samples
        others = collections.Counter()  # comm of other processes -> samples
        main_total = 0
        runs = 0

        for data in files:
            runs += 1
            lines = subprocess.run(["perf", "script", "-G", "-i", data, "--show-mmap-events", "--show-task-events",
                                    "-F", "pid,tid,time,ip,sym,dso,event"],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                   errors="replace").stdout.splitlines()
            # The program's processes: those that took its name (before that
            # they ran Wine's launcher under another name).
            comm = {}
            main_pids = set()
            for line in lines:
                m = COMM.search(line) if "PERF_RECORD_COMM" in line else None
                if m and (args.main is None or m.group(1) == args.main):
                    main_pids.add(int(m.group(2)))
            images = collections.defaultdict(list)  # pid -> [Image]
            for line in lines:
                if "PERF_RECORD_" in line:
                    m = MMAP.search(line)
                    if m:
                        pid = int(m.group(1))
                        start, length = int(m.group(3), 16), int(m.group(4), 16)
                        pgoff, path = int(m.group(5), 16), m.group(7).strip()
                        if pgoff == 0 and length <= 0x1000 and path.startswith("/") and start % 0x10000 == 0:
                            header = pe_header(path)
                            if header:
                                base, size = header
                                image = Image(start, path, base, size)
                                # A new image replaces whatever was mapped there before.
                                images[pid] = [i for i in images[pid] if i.end <= image.start or i.start >= image.end]
                                images[pid].append(image)
                        continue
                    m = COMM.search(line)
                    if m:
                        comm[int(m.group(2))] = m.group(1)
                    continue
                m = SAMPLE.match(line)
                if not m:
                    continue
                pid, ip, sym, dso = int(m.group(1)), int(m.group(3), 16), m.group(4), m.group(5)
                if pid not in main_pids:
                    others[comm.get(pid, "pid %d" % pid)] += 1
                    continue
                main_total += 1
                image = next((i for i in images[pid] if i.start <= ip < i.end), None)
                if image:
                    preferred = ip - image.start + image.base
                    cat = classify_file(image.path, module, hosts) or "wine+system"
                    fname, fstart = symbols_of(image.path).lookup(preferred)
                    short = os.path.basename(image.path)
                    if fname is None:
                        fname = "[%s+0x%x]" % (short, preferred - image.base)
                    else:
                        function_start[(image.path, fname)] = fstart
                    category[cat] += 1
                    if cat == "wine+system":
                        system_detail["Wine PE DLLs"] += 1
                    functions[(cat, short, fname)] += 1
                    addresses[(image.path, preferred)] += 1
                    continue
                if dso.startswith("[kernel"):
                    category["wine+system"] += 1
                    system_detail["Linux kernel"] += 1
                    functions[("wine+system", "Linux kernel", sym)] += 1
                elif dso.startswith("/") and not dso.startswith("/tmp/perf-"):
                    category["wine+system"] += 1
                    system_detail["ELF libraries (Wine's Unix side, libc, ...)"] += 1
                    functions[("wine+system", os.path.basename(dso), sym)] += 1
                elif dso.startswith("[vdso"):
                    category["wine+system"] += 1
                    system_detail["Linux kernel"] += 1
                    functions[("wine+system", "vdso", sym)] += 1
                else:
                    category["other"] += 1
                    functions[("other", dso, "0x%x" % ip)] += 1

        return types.SimpleNamespace(category=category, system_detail=system_detail, functions=functions,
                                     function_start=function_start, addresses=addresses, others=others,
                                     total=main_total, runs=runs)

    prof = collect(args.data)
    category, system_detail, functions = prof.category, prof.system_detail, prof.functions
    function_start, addresses, others = prof.function_start, prof.addresses, prof.others
    main_total, runs = prof.total, prof.runs
    baseline = collect(args.baseline) if args.baseline else None

    if main_total == 0:
        print("no samples of the program were found", file=sys.stderr)
        return 1

    def pct(n):
        return 100.0 * n / main_total

    print("samples of the program: %d in %d run(s)" % (main_total, runs))
    print()
    if baseline:
        # Per run: the program's samples minus those of the empty program,
        # which are start-up (loading Wine, the host and its modules).
        print("split                    samples      %   per run  empty prog.  minus empty      %")
        net = {}
        for cat in ("module", "host", "wine+system", "other"):
            mine = category[cat] / runs
            empty = baseline.category[cat] / baseline.runs
            net[cat] = max(0.0, mine - empty)
        net_total = sum(net.values()) or 1
        for cat in ("module", "host", "wine+system", "other"):
            print("  %-20s %9d %6.1f %9.0f %12.0f %12.0f %6.1f" %
                  (cat, category[cat], pct(category[cat]), category[cat] / runs,
                   baseline.category[cat] / baseline.runs, net[cat], 100.0 * net[cat] / net_total))
    else:
        print("split                    samples      %")
        for cat in ("module", "host", "wine+system", "other"):
            print("  %-20s %9d %6.1f" % (cat, category[cat], pct(category[cat])))
    for what, n in system_detail.most_common():
        print("    wine+system: %-38s %6.1f" % (what, pct(n)))
    if others:
        print("  (not counted above: %s)" %
              ", ".join("%s %d samples" % (c, n) for c, n in others.most_common()))
    print()

    ours = [(n, key) for key, n in functions.items() if key[0] in ("module", "host")]
    ours.sort(reverse=True)
    print("top %d functions of module and host by self time" % args.top)
    print("      %   samples  where    function")
    for n, (cat, short, fname) in ours[:args.top]:
        print("  %5.1f %9d  %-7s  %s" % (pct(n), n, cat, shorten(fname)))
    print()

    system = [(n, key) for key, n in functions.items() if key[0] in ("wine+system", "other")]
    system.sort(reverse=True)
    print("top %d outside module and host" % args.system_top)
    for n, (cat, short, fname) in system[:args.system_top]:
        print("  %5.1f %9d  %-22s %s" % (pct(n), n, short, shorten(fname)))
    if baseline:
        print()
        print("top %d outside module and host after start-up: samples per run minus the empty program's" %
              args.system_top)
        net = [(n / runs - baseline.functions.get(key, 0) / baseline.runs, key)
               for key, n in functions.items() if key[0] in ("wine+system", "other")]
        net.sort(reverse=True)
        for d, (cat, short, fname) in net[:args.system_top]:
            if d <= 0:
                break
            print("  %9.1f  %-22s %s" % (d, short, shorten(fname)))

    ranked = [(n, key) for key, n in addresses.items() if classify_file(key[0], module, hosts)]
    ranked.sort(reverse=True)
    lines = source_lines(ranked, args.source_root) if args.lines or args.hot_addresses else {}

    if args.lines:
        by_inline = collections.Counter()
        by_line = collections.Counter()
        for n, key in ranked:
            chain = lines.get(key)
            if not chain:
                continue
            inner = chain[0]
            if inner[0] == "??":  # code without debug information (libgcc, the C runtime)
                inner = (symbols_of(key[0]).lookup(key[1])[0] or "??", inner[1])
            by_inline[(inner[0], os.path.basename(key[0]))] += n
            outer = chain[-1][0]
            by_line[(inner[1], inner[0] if inner[0] == outer else "%s in %s" % (inner[0], outer))] += n
        print()
        print("module and host by innermost function of the debug information (inlined code counted")
        print("where it was inlined from)")
        for (func, short), n in by_inline.most_common(args.lines):
            print("  %5.1f %9d  %-12s %s" % (pct(n), n, short, func))
        print()
        print("module and host by source line")
        for (where, func), n in by_line.most_common(args.lines):
            print("  %5.1f %9d  %-34s %s" % (pct(n), n, where, func))

    if args.hot_addresses:
        print()
        print("hottest instructions in module and host (preferred addresses, as objdump shows them)")
        for n, (path, address) in ranked[:args.hot_addresses]:
            fname, fstart = symbols_of(path).lookup(address)
            where = "%s+0x%x" % (fname, address - fstart) if fname else "?"
            chain = lines.get((path, address))
            at = " <- ".join("%s %s" % (f, l) for f, l in chain) if chain else ""
            print("  %5.1f %7d  %s %08x  %s" % (pct(n), n, os.path.basename(path), address, where))
            if at:
                print("                  %s" % at)

    if args.annotate:
        annotated = 0
        for n, (cat, short, fname) in ours:
            if annotated >= args.annotate:
                break
            path = module if cat == "module" else next(
                (p for p in hosts if os.path.basename(p) == short), None)
            start = function_start.get((path, fname))
            if path is None or start is None:
                continue
            annotated += 1
            annotate(path, fname, start, symbols_of(path), addresses, pct, n)
    return 0


def source_lines(ranked, root):
    """(file, address) -> [(function, "file:line")], innermost inline frame first."""
    by_file = collections.defaultdict(list)
    for n, (path, address) in ranked:
        by_file[path].append(address)
    result = {}
    for path, addrs in by_file.items():
        out = subprocess.run(["i686-w64-mingw32-addr2line", "-e", path, "-f", "-C", "-i", "-a"] +
                             ["0x%x" % a for a in addrs], capture_output=True, text=True,
                             errors="replace").stdout.splitlines()
        current, chain, i = None, [], 0
        while i < len(out):
            line = out[i]
            if line.startswith("0x") and " " not in line:
                if current is not None:
                    result[(path, current)] = chain
                current, chain = int(line, 16), []
                i += 1
                continue
            func = line
            loc = out[i + 1] if i + 1 < len(out) else "??:0"
            loc = loc.split(" (discriminator")[0]
            for r in sorted(root, key=len, reverse=True):
                if r and loc.startswith(r):
                    loc = loc[len(r):].lstrip("/")
                    break
            chain.append((demangle(func), loc))
            i += 2
        if current is not None:
            result[(path, current)] = chain
    return result


def shorten(name, width=110):
    return name if len(name) <= width else name[:width - 3] + "..."


def demangle(func):
    # addr2line leaves some PE names mangled, without their underscore.
    if re.match(r"^Z\d", func):
        out = subprocess.run(["c++filt", "_" + func], capture_output=True, text=True).stdout.strip()
        if out and out != "_" + func:
            func = out
    return func.split("(")[0] if "(" in func else func


def annotate(path, fname, start, syms, addresses, pct, total):
    i = bisect.bisect_right(syms.addresses, start)
    stop = syms.addresses[i] if i < len(syms.addresses) else start + 0x1000
    out = subprocess.run([OBJDUMP, "-d", "-C", "--no-show-raw-insn", "--start-address=0x%x" % start,
                          "--stop-address=0x%x" % stop, path], capture_output=True, text=True,
                         errors="replace").stdout
    print()
    print("=== %s (%s), %.1f%% of samples; samples per instruction:" % (fname, os.path.basename(path), pct(total)))
    print("    (instructions near those with at least 0.2% of the samples; perf's cpu-clock")
    print("    samples usually land on the instruction after the one that took the time)")
    line_re = re.compile(r"^\s*([0-9a-f]+):\s+(.*)$")
    listing = []
    for line in out.splitlines():
        m = line_re.match(line)
        if m:
            address = int(m.group(1), 16)
            listing.append((address, m.group(2).rstrip(), addresses.get((path, address), 0)))
    context = 6
    hot = [i for i, (_, _, n) in enumerate(listing) if pct(n) >= 0.2]
    shown = set()
    for i in hot:
        shown.update(range(max(0, i - context), min(len(listing), i + 3)))
    last = None
    for i in sorted(shown):
        if last is not None and i != last + 1:
            print("          ...")
        address, text, n = listing[i]
        mark = "%5.1f%%" % pct(n) if n else "      "
        print("  %s %08x  %s" % (mark, address, text))
        last = i


if __name__ == "__main__":
    sys.exit(main())
