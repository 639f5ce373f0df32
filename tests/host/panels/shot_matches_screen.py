#!/usr/bin/env python3
"""An input script's `shot` against the X server's own picture of the screen.

Runs `qvhost run-plugin` with a script that waits for the panel, takes a
shot, and holds the panel open; meanwhile takes the X server's picture of
the whole screen (xwd -root) and finds the shot in it: every row of the
shot must stand in the screen's picture at one place.  Passes with
"shot matches the screen"; otherwise says what differed and exits 1.

Arguments: WINE_RUN QVHOST_DIR OUT_DIR TITLE -- RUN_PLUGIN_ARGUMENTS...
"""
import os
import subprocess
import sys
import time


def read_ppm(data):
    """Width, height and the RGB bytes of a binary PPM (P6, maxval 255)."""
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an 8-bit binary PPM")
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[at + 1:at + 1 + w * h * 3]


def pipe(commands):
    out = None
    for c in commands:
        out = subprocess.run(c, input=out, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout
    return out


def main():
    wine_run, bin_dir, out_dir, title = sys.argv[1:5]
    run_args = sys.argv[sys.argv.index("--") + 1:]
    os.makedirs(out_dir, exist_ok=True)
    shot = os.path.join(out_dir, "screen-shot.png")
    if os.path.exists(shot):
        os.remove(shot)
    script = os.path.join(out_dir, "screen-shot.txt")
    with open(script, "w") as f:
        f.write("wait-window %s\nsleep 500\nshot %s\nsleep 5000\nclick-control Ok\n" % (
            title, subprocess.run(["winepath", "-w", shot], stdout=subprocess.PIPE, text=True).stdout.strip()))
    win_script = subprocess.run(["winepath", "-w", script], stdout=subprocess.PIPE, text=True).stdout.strip()
    host = subprocess.Popen([wine_run, "./qvhost.exe", "run-plugin"] + run_args + ["--input", win_script],
                            cwd=bin_dir, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    deadline = time.time() + 40
    while not os.path.exists(shot) and time.time() < deadline and host.poll() is None:
        time.sleep(0.1)
    time.sleep(0.5)  # the PNG written out whole
    screen = pipe([["xwd", "-root", "-silent", "-display", os.environ["DISPLAY"]], ["xwdtopnm"], ["pnmdepth", "255"], ["ppmtoppm"]])
    output = host.communicate(timeout=60)[0].decode(errors="replace")
    if host.returncode != 0 or not os.path.exists(shot):
        print(output)
        print("the run failed (exit status %d) or took no shot" % host.returncode)
        return 1
    sw, sh, spix = read_ppm(screen)
    w, h, pix = read_ppm(pipe([["pngtopnm", shot], ["pnmdepth", "255"], ["ppmtoppm"]]))
    row = lambda data, width, y: data[y * width * 3:(y + 1) * width * 3]
    first = row(pix, w, 0)
    for y0 in range(sh - h + 1):
        line = row(spix, sw, y0)
        x0 = line.find(first)
        while x0 >= 0:
            if x0 % 3 == 0 and all(row(spix, sw, y0 + y)[x0:x0 + w * 3] == row(pix, w, y) for y in range(h)):
                print("shot matches the screen: %d x %d at (%d, %d)" % (w, h, x0 // 3, y0))
                return 0
            x0 = line.find(first, x0 + 1)
    print("the shot (%d x %d) stands nowhere in the X server's picture of the screen" % (w, h))
    return 1


if __name__ == "__main__":
    sys.exit(main())
