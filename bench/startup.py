#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Start-up benchmark: the real game against a minimal Qt Widgets program, interleaved run by run
in random order, each timed from process start to its first painted frame as the X server shows
it (the window mapped and the blue water on screen). Then, for each, what it does in the seconds
after its first frame while it waits for input. usage: startup.py GAME MINIMAL [RUNS]"""

import os
import random
import select
import statistics
import subprocess
import sys
import time

from Xlib import X, display as xdisplay

GAME, MINIMAL = sys.argv[1], sys.argv[2]
RUNS = int(sys.argv[3]) if len(sys.argv) > 3 else 30
WARM_UP = 3
IDLE_SECONDS = 3
# Where both programs paint blue: the first bottle's water, in screen coordinates.
PROBE = (207 + 60, 110 + 200)


def blue_on_screen(screen):
    image = screen.screen().root.get_image(PROBE[0], PROBE[1], 1, 1, X.ZPixmap, 0xFFFFFFFF)
    pixel = int.from_bytes(image.data[:4], "little") & 0xFFFFFF
    return pixel == 0x0000FF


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


def wait_for_map(screen, process, program):
    """Sleeps until a top-level window maps, so that polling the screen does not take processor
    time from the program while it starts."""
    while True:
        while screen.pending_events():
            if screen.next_event().type == X.MapNotify:
                return
        if process.poll() is not None:
            raise RuntimeError(f"{program} ended before it showed a window")
        select.select([screen], [], [], 0.05)


def one_run(program, screen, idle=0):
    """Times one start; with idle, also measures what the program does while it waits."""
    environment = dict(os.environ)
    environment.pop("QT_QPA_PLATFORM", None)
    while screen.pending_events():  # what the last run's windows left
        screen.next_event()
    start = time.perf_counter()
    process = subprocess.Popen([program], env=environment)
    wait_for_map(screen, process, program)
    while not blue_on_screen(screen):
        if process.poll() is not None:
            raise RuntimeError(f"{program} ended before it painted")
        time.sleep(0.0005)
    elapsed = time.perf_counter() - start
    rss = peak_rss_kb(process.pid)
    waiting = None
    if idle:
        time.sleep(0.5)  # the first frame's last events
        before = activity(process.pid)
        time.sleep(idle)
        after = activity(process.pid)
        waiting = (after[0] - before[0], after[1] - before[1])
    process.kill()
    process.wait()
    # The screen must lose the blue before the next run starts.
    while blue_on_screen(screen):
        time.sleep(0.001)
    return elapsed, rss, waiting


def main():
    screen = xdisplay.Display()
    screen.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
    if blue_on_screen(screen):
        sys.exit("something blue is already on screen at the probe")
    times = {GAME: [], MINIMAL: []}
    memory = {GAME: [], MINIMAL: []}
    ratios = []
    for run in range(WARM_UP + RUNS):
        order = [GAME, MINIMAL]
        random.shuffle(order)
        pair = {}
        for program in order:
            pair[program] = one_run(program, screen)
        if run < WARM_UP:
            continue
        for program, (elapsed, rss, _) in pair.items():
            times[program].append(elapsed)
            memory[program].append(rss)
        ratios.append(pair[GAME][0] / pair[MINIMAL][0])
    game_ms = statistics.median(times[GAME]) * 1000
    minimal_ms = statistics.median(times[MINIMAL]) * 1000
    print(f"runs: {RUNS} pairs after {WARM_UP} warm-up pairs, interleaved in random order")
    print(f"first frame, median: game {game_ms:.1f} ms, minimal Qt {minimal_ms:.1f} ms")
    print(f"paired ratio game / minimal, median: {statistics.median(ratios):.3f}")
    print(f"peak resident memory, median: game {statistics.median(memory[GAME]) / 1024:.1f} MB, "
          f"minimal Qt {statistics.median(memory[MINIMAL]) / 1024:.1f} MB")
    tick_ms = 1000 / os.sysconf("SC_CLK_TCK")
    for name, program in (("game", GAME), ("minimal Qt", MINIMAL)):
        ticks, wakeups = one_run(program, screen, idle=IDLE_SECONDS)[2]
        print(f"waiting {IDLE_SECONDS} s after the first frame: {name} used {ticks * tick_ms:.0f} ms "
              f"of processor time and woke {wakeups} times")


if __name__ == "__main__":
    main()
