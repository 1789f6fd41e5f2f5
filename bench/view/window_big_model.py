#!/usr/bin/env python3
"""A big plate in the program's window, timed from the screen a person sees.

Writes the simply supported n x n Shell4 plate through plate_batch_bench (which also times the
batch analysis of it), then starts the program on it in an X server of its own and reads the
root window back: the seconds from start to the first drawn frame of the model, and from F10
to "Solved" in the status bar, beside the batch time. Prints the load average with each run.

Usage: window_big_model.py [--bin DIR] [--repeat k] [n]   (n defaults to 300)
DIR is the build's bin folder (default: build/bin beside this script's checkout).
Needs Xvfb, xdotool and libX11.
"""
import argparse
import ctypes
import ctypes.util
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))


def start_server(env):
    r, w = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(r)
    env["DISPLAY"] = ":" + number.decode().strip()
    return server


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """Regions of the root window read straight from the X server (XGetImage): a poll costs
    well under a millisecond, where a whole-screen dump and its conversion cost a tenth of a
    second and took the cores the program was working on."""

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display)
        self.root = self.x.XDefaultRootWindow(self.display)

    def close(self):
        self.x.XCloseDisplay(self.display)

    def signature(self, crop):
        """The pixels of a region (w, h, x, y) and how many colours they hold."""
        w, h, x, y = crop
        image = self.x.XGetImage(self.display, self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return (b"", 0)
        im = image.contents
        size = im.bytes_per_line * im.height
        data = ctypes.string_at(im.data, size)
        self.x.XFree(im.data)
        self.x.XFree(image)
        step = im.bits_per_pixel // 8
        colours = {data[k:k + step] for k in range(0, size, step)}
        return (data, len(colours))


# The model window's view and the last status pane of the program's window at 1280 x 1024.
VIEW = (500, 350, 60, 130)
SOLVED_PANE = (150, 20, 1130, 1002)


def window_run(bin_dir, model, work):
    env = dict(os.environ)
    env["TRELVO_SETTINGS_DIR"] = os.path.join(work, "settings")
    env["TRELVO_DATA_DIR"] = os.path.join(work, "data")
    os.makedirs(env["TRELVO_SETTINGS_DIR"], exist_ok=True)
    os.makedirs(env["TRELVO_DATA_DIR"], exist_ok=True)
    server = start_server(env)
    screen = Screen(env["DISPLAY"])
    program = None
    try:
        t0 = time.monotonic()
        program = subprocess.Popen([os.path.join(bin_dir, "zelTrelvo"), "/nologo", model], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        first = None
        while time.monotonic() - t0 < 300:
            if screen.signature(VIEW)[1] > 8:
                first = time.monotonic() - t0
                break
            time.sleep(0.01)
        if first is None:
            raise RuntimeError("the model was not drawn within 300 s")
        before = screen.signature(SOLVED_PANE)[0]
        t1 = time.monotonic()
        subprocess.run(["xdotool", "key", "F10"], env=env, check=True)
        solved = None
        while time.monotonic() - t1 < 900:
            if screen.signature(SOLVED_PANE)[0] != before:
                solved = time.monotonic() - t1
                break
            time.sleep(0.01)
        if solved is None:
            raise RuntimeError("no \"Solved\" within 900 s")
        return first, solved
    finally:
        if program:
            program.kill()
            program.wait()
        screen.close()
        server.terminate()
        server.wait()


def batch_run(bin_dir, n, work):
    out = subprocess.run([os.path.join(bin_dir, "plate_batch_bench"), "--dir", work, str(n)],
                         capture_output=True, text=True, check=True).stdout
    m = re.search(r"ours: ([0-9.]+) s", out)
    if not m:
        raise RuntimeError("plate_batch_bench said: " + out)
    return float(m.group(1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default=os.path.join(TOP, "build", "bin"))
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("n", type=int, nargs="?", default=300)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing")
    work = tempfile.mkdtemp(prefix="trelvo_window_bench_")
    model = os.path.join(work, f"plate{args.n}.trv")
    firsts, solves, batches = [], [], []
    try:
        for _ in range(args.repeat):
            batch = batch_run(args.bin, args.n, work)
            for companion in (f"plate{args.n}.log", f"plate{args.n}.trv.txt"):
                if os.path.exists(os.path.join(work, companion)):
                    os.remove(os.path.join(work, companion))
            first, solved = window_run(args.bin, model, work)
            load = os.getloadavg()[0]
            print(f"{args.n}x{args.n} plate: first frame {first:.2f} s; F10 to Solved {solved:.2f} s; "
                  f"batch {batch:.2f} s (F10/batch {solved / batch:.2f}); load {load:.1f}", flush=True)
            firsts.append(first)
            solves.append(solved)
            batches.append(batch)
        if args.repeat > 1:
            print(f"medians: first frame {statistics.median(firsts):.2f} s; F10 {statistics.median(solves):.2f} s; "
                  f"batch {statistics.median(batches):.2f} s")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
