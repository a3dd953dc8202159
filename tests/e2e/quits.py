# SPDX-License-Identifier: MIT
"""Starts a program and quits it, again and again, one way at a time, and tells how each quit
ended: its exit status, a signal, a hang (still alive 5 s after its windows are gone: every
thread's stack is saved, then it is killed) and anything it said on standard error.

usage, on a desktop of on-desktop's:
  quits.py DESKTOP BINARY WAY COUNT OUTPUT-DIR [TITLE]
WAY: close (the window system's close request, as a title bar's close box sends it) or sair (the
Jogo menu's Sair, from the keyboard). TITLE: the main window's, Dorvanta unless told (the
benchmark's plain Qt program is Minimal). The environment is passed on as it is, so
QT_QPA_PLATFORM may name a platform."""

import collections
import os
import signal
import subprocess
import sys
import time

from desktops import connect, wait_for

HANG = 5.0  # seconds a process may live on once its windows are gone


def quit_once(desktop, binary, way, title, stderr_path):
    """One start and one quit; returns what became of the process."""
    with open(stderr_path, "wb") as stderr:
        process = subprocess.Popen([binary], stderr=stderr)
    try:
        window = wait_for(lambda: (desktop.find(title, process.pid) or [None])[0],
                          f"the window {title}")
        if way == "close":
            desktop.close(window)
        else:
            desktop.focus(window)
            desktop.key("alt+j")
            desktop.key("s")
        wait_for(lambda: not desktop.find(title, process.pid), "the windows to go", 10)
    except AssertionError as error:
        process.kill()
        process.wait()
        return "stuck", str(error)
    try:
        status = process.wait(timeout=HANG)
    except subprocess.TimeoutExpired:
        stacks = subprocess.run(["gdb", "-p", str(process.pid), "-batch", "-ex",
                                 "thread apply all bt"], capture_output=True, text=True,
                                timeout=120).stdout
        process.kill()
        process.wait()
        return "hang", stacks
    if status < 0:
        return "crash", signal.Signals(-status).name
    return "exit", status


def main():
    desktop_name, binary, way, count, out = sys.argv[1:6]
    title = sys.argv[6] if len(sys.argv) > 6 else "Dorvanta"
    if way not in ("close", "sair"):
        sys.exit(f"quits: no way of quitting named {way}")
    desktop = connect(desktop_name)
    out = os.path.join(out, f"{desktop_name}-{way}")
    os.makedirs(out, exist_ok=True)
    outcomes = collections.Counter()
    said = 0
    failed = 0
    started = time.monotonic()
    for run in range(int(count)):
        stderr_path = os.path.join(out, f"stderr-{run}.txt")
        kind, detail = quit_once(desktop, binary, way, title, stderr_path)
        outcomes[(kind, detail) if kind == "exit" or kind == "crash" else kind] += 1
        if kind in ("hang", "stuck"):
            with open(os.path.join(out, f"{kind}-{run}.txt"), "w") as saved:
                saved.write(detail)
            print(f"quits: run {run}: {kind}, see {out}/{kind}-{run}.txt", flush=True)
        elif kind == "crash" or detail != 0:
            print(f"quits: run {run}: {kind} {detail}", flush=True)
        with open(stderr_path, "rb") as stderr:
            text = stderr.read().decode(errors="replace").strip()
        if text:
            said += 1
            print(f"quits: run {run} said: {text[:300]}", flush=True)
        else:
            os.remove(stderr_path)
        failed += bool(text) or (kind, detail) != ("exit", 0)
    total = int(count)
    summary = ", ".join(f"{k if isinstance(k, str) else ' '.join(map(str, k))}: {n}"
                        for k, n in sorted(outcomes.items(), key=str))
    print(f"quits: {title} on {desktop_name}, {way}, {total} quits in "
          f"{time.monotonic() - started:.0f} s: {summary}; standard error written {said} times",
          flush=True)
    print(f"quits: {total - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
