#!/usr/bin/env python3
"""Starts the built program N times under openbox, each time in a fresh XSession as the
end-to-end tests make it, and counts the starts whose title screen was not shown in time:
the proof that a window manager's start-up no longer loses the program's first window.
Not run by ctest; run it on a loaded machine (a parallel build beside it).

    wm_starts.py APP_DIR [--runs N] [--size 1024x768] [--timeout 15] [--old] [--logs DIR]

With --old openbox is only waited for until it names its check window on the root, as the
sessions once did, to compare. A start that openbox never got ready for is counted apart;
with --logs the logs of each failed start are kept in DIR."""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import tour      # noqa: E402
import xsession  # noqa: E402


def start_wm_old(x, name):
    """The former start: returns as soon as the window manager names its check window. Its
    start-up command still makes the ready file, which is not waited for, so that a lost
    start tells whether openbox had finished its start-up by the end."""
    x.wm_log = x.open_log(name)
    ready = os.path.join(x.tmp, "%s.ready" % name)
    x.wm = subprocess.Popen(x.as_user + [name, "--sm-disable", "--startup", "touch " + ready],
                            env=x.env, stdout=x.wm_log, stderr=x.wm_log, stdin=subprocess.DEVNULL)
    deadline = time.monotonic() + 15
    while "window id" not in x.client("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"):
        if x.wm.poll() is not None or time.monotonic() > deadline:
            raise RuntimeError("%s did not take over the screen" % name)
        time.sleep(0.05)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("app_dir")
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--size", default="1024x768")
    parser.add_argument("--timeout", type=float, default=15)
    parser.add_argument("--old", action="store_true", help="wait only for the check window")
    parser.add_argument("--logs", help="keep the logs of each lost start in this folder")
    args = parser.parse_args()
    size = tuple(int(v) for v in args.size.split("x"))
    lost, unready, took = [], [], []
    for run in range(1, args.runs + 1):
        x = xsession.XSession(os.path.abspath(args.app_dir), size)
        try:
            began = time.monotonic()
            try:
                if args.old:
                    start_wm_old(x, "openbox")
                else:
                    x.start_wm("openbox")
            except RuntimeError as e:
                unready.append(run)
                print("run %d: %s" % (run, e), flush=True)
                if args.logs:
                    x.keep_logs(os.path.join(args.logs, "run%03d" % run))
                continue
            x.start()
            try:
                x.wait_window(tour.TITLE, timeout=args.timeout)
                took.append(time.monotonic() - began)
            except xsession.Timeout as e:
                lost.append(run)
                done = os.path.exists(os.path.join(x.tmp, "openbox.ready"))
                print("run %d: %s; openbox %s its start-up" % (run, e, "had finished" if done else "had not finished"),
                      flush=True)
                if args.logs:
                    x.keep_logs(os.path.join(args.logs, "run%03d" % run))
            x.stop_program()
            faults = x.program_faults()
            if faults:
                print("run %d: %s" % (run, "; ".join(faults)), flush=True)
        finally:
            x.close()
        if run % 20 == 0:
            print("%d starts, %d lost" % (run, len(lost)), flush=True)
    took.sort()
    print("%s start: %d of %d starts lost (runs %s), openbox not ready in %d (runs %s); "
          "title shown after %.2f s (median), %.2f s (slowest)"
          % ("old" if args.old else "new", len(lost), args.runs, lost or "none", len(unready),
             unready or "none", took[len(took) // 2] if took else 0, took[-1] if took else 0))
    return 1 if lost or unready else 0


if __name__ == "__main__":
    sys.exit(main())
