#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Start-up benchmark: the real game against a minimal Qt Widgets program, interleaved run by run
in random order, each timed from process start to its first painted frame as the desktop shows
it (the blue water on the screen). Then, for each, what it does in the seconds after its first
frame while it waits for input. Run on a desktop of tests/e2e/on-desktop:

    startup.py DESKTOP GAME MINIMAL [RUNS] [PLATFORM]

PLATFORM (xcb or wayland) is given to both programs as QT_QPA_PLATFORM; without it each chooses
its own. Prints one row of figures."""

import os
import random
import select
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktops import connect, wait_or_fail  # noqa: E402

DESKTOP_NAME, GAME, MINIMAL = sys.argv[1:4]
RUNS = int(sys.argv[4]) if len(sys.argv) > 4 else 30
PLATFORM = sys.argv[5] if len(sys.argv) > 5 else None
WARM_UP = 3
IDLE_SECONDS = 3
# Longer than any start: the window showed where the benchmark does not look.
UNSEEN_SECONDS = 5
# Where both programs paint blue, from their windows' top-left corner: the first bottle's water.
BLUE_AT = (60, 200)


class XServer:
    """An X server without a window manager: the windows lie where the programs put them, and
    the server says when one maps."""

    def __init__(self):
        from Xlib import X, display as xdisplay

        self.X = X
        self.display = xdisplay.Display()
        self.display.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)

    def places(self, program):
        return [(207 + BLUE_AT[0], 110 + BLUE_AT[1])]

    def blue(self, places):
        image = self.display.screen().root.get_image(*places[0], 1, 1, self.X.ZPixmap, 0xFFFFFFFF)
        return int.from_bytes(image.data[:4], "little") & 0xFFFFFF == 0x0000FF

    def learn(self, program, process):
        raise RuntimeError(f"{program} showed no blue where it puts its window")

    def wait_shown(self, process):
        """Sleeps until a top-level window maps, so that polling the screen does not take
        processor time from the program while it starts."""
        while self.display.pending_events():  # what the last run's windows left
            self.display.next_event()
        while True:
            while self.display.pending_events():
                if self.display.next_event().type == self.X.MapNotify:
                    return
            if process.poll() is not None:
                raise RuntimeError("the program ended before it showed a window")
            select.select([self.display], [], [], 0.05)


class Compositor:
    """A Wayland desktop, seen through what it offers to read the screen with (a VNC server,
    a screenshot over D-Bus). The compositor places the windows: each program's places are
    learnt from a few starts beforehand (mutter puts a new window at one of two), and the screen
    is asked for one pixel at each."""

    LEARNING_STARTS = 3

    def __init__(self):
        self.desktop = connect(DESKTOP_NAME)
        self.known = {}

    def places(self, program):
        if program not in self.known:
            self.known[program] = []
            for _ in range(self.LEARNING_STARTS):
                process = start(program)
                self.learn(program, process)
                stop(process, self, self.known[program])
        return self.known[program]

    def learn(self, program, process):
        """Adds the place where the running program's window shows its blue water."""
        window = wait_or_fail(
            lambda: (self.desktop.find(TITLES[program], process.pid) or [None])[0],
            f"a window of {program}",
        )

        def painted():
            x, y, _, _ = self.desktop.client_rect(window)
            at = (x + BLUE_AT[0], y + BLUE_AT[1])
            return at if self.blue([at]) else None

        at = wait_or_fail(painted, f"the blue water of {program}")
        if at not in self.known[program]:
            self.known[program].append(at)

    def blue(self, places):
        return any(self.desktop.pixel(*at) == (0, 0, 255) for at in places)

    def wait_shown(self, process):
        pass  # nothing tells a map here: the polling starts at once


TITLES = {GAME: "Dorvanta", MINIMAL: "Minimal"}


def start(program):
    environment = dict(os.environ)
    environment.pop("QT_QPA_PLATFORM", None)
    if PLATFORM:
        environment["QT_QPA_PLATFORM"] = PLATFORM
    return subprocess.Popen([program], env=environment)


def stop(process, screen, places):
    process.kill()
    process.wait()
    # The screen must lose the blue before the next run starts.
    while screen.blue(places):
        time.sleep(0.001)


def peak_rss_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def activity(pid):
    """Processor time in clock ticks, and wake-ups, of all the program's threads so far."""
    ticks = wakeups = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            ticks += int(fields[11]) + int(fields[12])  # user and system time
            with open(f"/proc/{pid}/task/{task}/status") as status:
                for line in status:
                    if line.startswith("voluntary_ctxt_switches:"):
                        wakeups += int(line.split()[1])
        except FileNotFoundError:  # a thread that has just ended
            pass
    return ticks, wakeups


def one_run(program, screen, idle=0):
    """Times one start; with idle, also measures what the program does while it waits. None
    where the window showed at a place not known before: that place is learnt."""
    places = screen.places(program)
    start_time = time.perf_counter()
    process = start(program)
    screen.wait_shown(process)
    while not screen.blue(places):
        if process.poll() is not None:
            raise RuntimeError(f"{program} ended before it painted")
        if time.perf_counter() - start_time > UNSEEN_SECONDS:
            screen.learn(program, process)
            stop(process, screen, screen.places(program))
            return None
        time.sleep(0.0005)
    elapsed = time.perf_counter() - start_time
    rss = peak_rss_kb(process.pid)
    waiting = None
    if idle:
        time.sleep(0.5)  # the first frame's last events
        before = activity(process.pid)
        time.sleep(idle)
        after = activity(process.pid)
        waiting = (after[0] - before[0], after[1] - before[1])
    stop(process, screen, places)
    return elapsed, rss, waiting


def main():
    screen = XServer() if DESKTOP_NAME == "x11" else Compositor()
    for program in (GAME, MINIMAL):
        if screen.blue(screen.places(program)):
            sys.exit("something blue is already on screen at the probe")
    times = {GAME: [], MINIMAL: []}
    memory = {GAME: [], MINIMAL: []}
    ratios = []
    pairs = 0
    while pairs < WARM_UP + RUNS:
        order = [GAME, MINIMAL]
        random.shuffle(order)
        pair = {program: one_run(program, screen) for program in order}
        if None in pair.values():
            continue  # a place learnt: the pair again
        pairs += 1
        if pairs <= WARM_UP:
            continue
        for program, (elapsed, rss, _) in pair.items():
            times[program].append(elapsed)
            memory[program].append(rss)
        ratios.append(pair[GAME][0] / pair[MINIMAL][0])
    tick_ms = 1000 / os.sysconf("SC_CLK_TCK")
    waiting = {}
    for program in (GAME, MINIMAL):
        while program not in waiting:
            run = one_run(program, screen, idle=IDLE_SECONDS)
            if run:
                waiting[program] = run[2]
    platform = PLATFORM or "its own choice"
    cells = [
        f"{DESKTOP_NAME}, {platform}",
        *(f"{statistics.median(times[p]) * 1000:.1f}" for p in (GAME, MINIMAL)),
        f"{statistics.median(ratios):.3f}",
        *(f"{statistics.median(memory[p]) / 1024:.1f}" for p in (GAME, MINIMAL)),
        *(f"{waiting[p][0] * tick_ms:.0f} ms, {waiting[p][1]}" for p in (GAME, MINIMAL)),
    ]
    print("| " + " | ".join(cells) + " |", flush=True)


if __name__ == "__main__":
    main()
