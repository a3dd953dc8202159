# SPDX-License-Identifier: MIT
"""Starts a program and quits it, again and again, one way at a time, and tells how each quit
ended: its exit status, a signal, a hang (still alive 5 s after its windows are gone: every
thread's stack is saved, then it is killed) and anything it said on standard error.

usage, on a desktop of on-desktop's:
  quits.py DESKTOP BINARY WAY COUNT OUTPUT-DIR [TITLE]
WAY: close (the window system's close request, as a title bar's close box sends it) or sair (the
Jogo menu's Sair, from the keyboard), or both, comma-separated: COUNT quits each. TITLE: the main window's, Dorvanta unless told (the
benchmark's plain Qt program is Minimal). The environment is passed on as it is, so
QT_QPA_PLATFORM may name a platform."""

import collections
import os
import signal
import subprocess
import sys
import time

import records
from desktops import area, connect, key_answered, wait_until_steady, wait_or_fail

HANG = 5.0  # seconds a process may live on once its windows are gone


def sair(desktop, window):
    """Sair from the keyboard, the menu's opening awaited in the main window as a player sees
    it open before choosing from it."""
    desktop.focus(window)

    def shown():
        return area(desktop.screen(), desktop.outer_rect(window))

    # Still first: a repaint under way (the window turning active) would pass for the answer.
    before = wait_until_steady(shown, "the main window to be still")
    if not key_answered(desktop, "alt+j", lambda: shown() != before):
        raise AssertionError("timed out waiting for the menu to open")
    desktop.key("s")


def quit_once(desktop, binary, way, title, stderr_path):
    """One start and one quit; returns what became of the process."""
    with open(stderr_path, "wb") as stderr:
        process = subprocess.Popen([binary], stderr=stderr, env={**os.environ, **records.LOGGING})
    try:
        window = wait_or_fail(
            lambda: (desktop.find(title, process.pid) or [None])[0], f"the window {title}"
        )
        if way == "close":
            desktop.close(window)
        else:
            sair(desktop, window)
        wait_or_fail(lambda: not desktop.find(title, process.pid), "the windows to go", 10)
    except AssertionError as error:
        # What explains it, before the process ends, while its windows are still there.
        records.explain(
            desktop,
            stderr_path.replace("stderr-", "stuck-").replace(".txt", ""),
            stderr_path,
            why=str(error),
        )
        process.kill()
        process.wait()
        return "stuck", str(error)
    try:
        status = process.wait(timeout=HANG)
    except subprocess.TimeoutExpired:
        stacks = subprocess.run(
            ["gdb", "-p", str(process.pid), "-batch", "-ex", "thread apply all bt"],
            capture_output=True,
            text=True,
            timeout=120,
        ).stdout
        process.kill()
        process.wait()
        return "hang", stacks
    if status < 0:
        return "crash", signal.Signals(-status).name
    return "exit", status


def quits(desktop, desktop_name, binary, way, count, out, title):
    """Quits COUNT times one way; returns how many quits failed."""
    out = os.path.join(out, f"{desktop_name}-{way}")
    os.makedirs(out, exist_ok=True)
    outcomes = collections.Counter()
    said = 0
    failed = 0
    started = time.monotonic()
    for run in range(count):
        stderr_path = os.path.join(out, f"stderr-{run}.txt")
        kind, detail = quit_once(desktop, binary, way, title, stderr_path)
        outcomes[(kind, detail) if kind == "exit" or kind == "crash" else kind] += 1
        if kind == "hang":
            with open(os.path.join(out, f"hang-{run}.txt"), "w") as saved:
                saved.write(detail)
        if kind in ("hang", "stuck"):
            print(f"quits: run {run}: {kind}, see {out}/{kind}-{run}.*", flush=True)
        elif kind == "crash" or detail != 0:
            print(f"quits: run {run}: {kind} {detail}", flush=True)
        text = records.said(stderr_path)[0]
        if text:
            said += 1
            print(f"quits: run {run} said: {text[:300]}", flush=True)
        elif kind not in ("hang", "stuck"):
            os.remove(stderr_path)
            if os.path.exists(records.protocol_path(stderr_path)):
                os.remove(records.protocol_path(stderr_path))
        failed += bool(text) or (kind, detail) != ("exit", 0)
    summary = ", ".join(
        f"{k if isinstance(k, str) else ' '.join(map(str, k))}: {n}"
        for k, n in sorted(outcomes.items(), key=str)
    )
    print(
        f"quits: {title} on {desktop_name}, {way}, {count} quits in "
        f"{time.monotonic() - started:.0f} s: {summary}; standard error written {said} times",
        flush=True,
    )
    return failed


def main():
    desktop_name, binary, ways, count, out = sys.argv[1:6]
    title = sys.argv[6] if len(sys.argv) > 6 else "Dorvanta"
    if not set(ways.split(",")) <= {"close", "sair"}:
        sys.exit(f"quits: no way of quitting named {ways}")
    desktop = connect(desktop_name)
    failed = sum(
        quits(desktop, desktop_name, binary, way, int(count), out, title) for way in ways.split(",")
    )
    print(f"quits: {int(count) * len(ways.split(',')) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
