# SPDX-License-Identifier: MIT
"""Starts a program again and again and tells whether each start showed its main window, and how
soon: a window that the compositor suspends, or configures anew, before the program's first
frame shows only if the program answers it right, and a slow start loses that race more often
than a quick one. Every start logs its Wayland protocol (which slows it); a start that does not
show in time saves the screen, the desktop's window list and the protocol log, then is killed.

usage, on a desktop of on-desktop's:
  starts.py [--within SECONDS] DESKTOP BINARY COUNT OUTPUT-DIR [TITLE]
TITLE: the main window's, Dorvanta unless told. The environment is passed on as it is.
--within: no start begins that could not end, at its slowest, within SECONDS of the first: the
run then stops, says how far it got, and fails, so that whatever bounds it from outside (CTest)
never cuts off its summary or the desktop's cleanup."""

import os
import statistics
import subprocess
import sys
import time

import records
from desktops import connect, wait_or_none

SHOWN = 20.0  # seconds a start may take to show its main window
GONE = 10.0  # seconds the last start's window may take to go
EXPLAINED = 15.0  # seconds that saving what explains a start that did not show may take
SLOWEST = SHOWN + EXPLAINED + GONE


def start_once(desktop, binary, title, stderr_path):
    """One start; the seconds it took to show, or None (what explains it is saved)."""
    started = time.monotonic()
    with open(stderr_path, "wb") as stderr:
        process = subprocess.Popen([binary], stderr=stderr, env={**os.environ, **records.LOGGING})
    try:

        def shown_or_ended():
            if desktop.find(title, process.pid):
                return "shown"
            return "ended" if process.poll() is not None else None

        outcome = wait_or_none(shown_or_ended, SHOWN)
        if outcome == "shown":
            return time.monotonic() - started
        why = (
            f"the program ended with {process.returncode} before it showed"
            if outcome == "ended"
            else f"{title} not shown in {SHOWN:.0f} s"
        )
        records.explain(
            desktop,
            stderr_path.replace("stderr-", "unshown-").replace(".txt", ""),
            stderr_path,
            why=why,
        )
        return None
    finally:
        process.kill()
        process.wait()


def main():
    args = sys.argv[1:]
    within = None
    if args[0] == "--within":
        within = float(args[1])
        args = args[2:]
    desktop_name, binary, count, out = args[:4]
    title = args[4] if len(args) > 4 else "Dorvanta"
    out = os.path.join(out, desktop_name)
    os.makedirs(out, exist_ok=True)
    desktop = connect(desktop_name)
    times, unshown, unstarted = [], 0, 0
    began = time.monotonic()
    for run in range(int(count)):
        if within is not None and time.monotonic() - began + SLOWEST > within:
            print(
                f"starts: stopped after {run} of {count} starts: another might not end "
                f"within {within:.0f} s",
                flush=True,
            )
            unstarted = int(count) - run
            break
        stderr_path = os.path.join(out, f"stderr-{run}.txt")
        took = start_once(desktop, binary, title, stderr_path)
        if took is None:
            unshown += 1
            print(f"starts: run {run}: not shown, see {out}/unshown-{run}.*", flush=True)
        else:
            times.append(took)
            os.remove(stderr_path)
        # Each start on a desktop without the last one's window, as a player's first.
        wait_or_none(lambda: not desktop.find(title), GONE)
    figures = (
        f", median {statistics.median(times):.2f} s, slowest {max(times):.2f} s" if times else ""
    )
    print(
        f"starts: {title} on {desktop_name}, {int(count) - unstarted} starts in "
        f"{time.monotonic() - began:.0f} s: {len(times)} shown{figures}, {unshown} not shown"
        + (f", {unstarted} not started" if unstarted else ""),
        flush=True,
    )
    return 1 if unshown or unstarted else 0


if __name__ == "__main__":
    sys.exit(main())
