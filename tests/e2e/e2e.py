#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end tests: the real binary on a real X server, driven by real pointer and key input
(XTEST through xdotool), checked on screenshots of the real screen and on its exit code."""

import os
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay
from Xlib.protocol import event as xevent

BINARY = os.path.abspath(sys.argv[1])
OUT = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp()
os.makedirs(OUT, exist_ok=True)
BLUE, FACE = (0, 0, 255), (192, 192, 192)
CLIENT_W, CLIENT_H = 355, 317
# Bars in client coordinates: bottle client origin, 93 columns, base line of the visible part.
BOTTLES = {1: (18, 42, 236, 4), 2: (130, 132, 147, 3), 3: (242, 192, 86, 4)}
FAILED = []
PASSED = []
STARTED = []  # every process a test started, to end whatever a failed test left running


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    (PASSED if condition else FAILED).append(what)


def xdo(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True,
                          text=True).stdout


def wait_for(condition, what, timeout=30.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def windows(name, pid=None):
    """Visible windows with this exact title; of one process when its id is given."""
    owner = ["--pid", str(pid)] if pid else []
    found = subprocess.run(["xdotool", "search", "--onlyvisible", *owner, "--name", f"^{name}$"],
                           capture_output=True, text=True).stdout.split()
    return [int(w) for w in found]


def geometry(window):
    values = dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", window).split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def activity(pid):
    """Processor time in clock ticks, and wake-ups, of all of a process's threads so far."""
    ticks = wakeups = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        ticks += int(fields[11]) + int(fields[12])
        with open(f"/proc/{pid}/task/{task}/status") as status:
            wakeups += next(int(line.split()[1]) for line in status
                            if line.startswith("voluntary_ctxt_switches:"))
    return ticks, wakeups


class Screen:
    """A screenshot of the whole screen, taken with ImageMagick (xwd shows Qt's boxes black)."""

    def __init__(self):
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], check=True,
                             capture_output=True).stdout
        self.width = 1024
        self.raw = raw

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i:i + 3])

    def save(self, path, box):
        subprocess.run(["import", "-window", "root", "-crop",
                        "{}x{}+{}+{}".format(box[2], box[3], box[0], box[1]), "+repage", path],
                       check=True)


class Game:
    def __init__(self, *args, env=None):
        environment = dict(os.environ, **(env or {}))
        environment.pop("QT_QPA_PLATFORM", None)
        self.process = subprocess.Popen([BINARY, *args], env=environment)
        STARTED.append(self.process)
        self.window = wait_for(lambda: (windows("Dorvanta", self.process.pid) or [None])[0],
                               "the main window")
        # Without a window manager nothing is active until focused.
        xdo("windowfocus", "--sync", self.window)
        x, y, w, h = geometry(self.window)
        self.origin = (x, y + h - CLIENT_H)  # the client area lies below the menu bar
        wait_for(lambda: self.levels_on(Screen()) == (8, 0, 0), "the bottles to show")

    def at(self, x, y):
        return self.origin[0] + x, self.origin[1] + y

    def visible_rows(self, screen, bottle):
        left, top, height, _ = BOTTLES[bottle]
        x = self.origin[0] + left + 46
        return sum(screen.pixel(x, self.origin[1] + top + r) == BLUE for r in range(height))

    def levels_on(self, screen):
        levels = []
        for bottle in (1, 2, 3):
            rows = self.visible_rows(screen, bottle)
            hidden = BOTTLES[bottle][3]
            levels.append(0 if rows == 0 else (rows + hidden) // 30)
        return tuple(levels)

    def pour(self, source, target, expect):
        left, top, height, hidden = BOTTLES[source]
        screen = Screen()
        rows = self.visible_rows(screen, source)
        xdo("mousemove", *self.at(left + 46, top + height - rows // 2))
        xdo("mousedown", 1)
        tl, tt, _, _ = BOTTLES[target]
        for step in (0.3, 0.6, 1.0):
            xdo("mousemove", *self.at(tl + 46, int(tt + 2 * step)))
        xdo("mouseup", 1)
        if expect is not None:
            wait_for(lambda: self.levels_on(Screen()) == expect, f"levels {expect}")

    def close_box(self):
        """Sends the close request the title bar's close box would."""
        d = xdisplay.Display()
        window = d.create_resource_object("window", self.window)
        protocols = d.intern_atom("WM_PROTOCOLS")
        message = xevent.ClientMessage(window=window, client_type=protocols,
                                       data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime,
                                                  0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        d.flush()
        d.close()

    def exit_code(self):
        return self.process.wait(timeout=30)


def test_board_and_a_seven_move_game():
    game = Game(env={"ASAN_OPTIONS": "detect_leaks=1"})
    x, y, w, h = geometry(game.window)
    check((x, y) == (207, 110), f"main window at 207,110 (is {x},{y})")
    check((w, h - CLIENT_H > 0) == (CLIENT_W, True), f"client 355 wide below a menu (is {w}x{h})")
    screen = Screen()
    for bottle, rows in ((1, 236), (2, 0), (3, 0)):
        check(game.visible_rows(screen, bottle) == rows, f"bottle {bottle} shows {rows} rows")
    left, top = game.at(*BOTTLES[1][:2])
    check(screen.pixel(left, top) == BLUE and screen.pixel(left + 92, top + 235) == BLUE
          and screen.pixel(left - 1, top) != BLUE and screen.pixel(left + 93, top) != BLUE,
          "bar 1 is exactly 93 columns wide")
    screen.save(os.path.join(OUT, "screenshot.png"), (x, y, w, h))
    with open(f"/proc/{game.process.pid}/maps") as maps:
        loaded = maps.read()
    check("/imageformats/" not in loaded and "/platforminputcontexts/" not in loaded,
          "the drawn board loaded no image-format or input-method plugin")
    before = activity(game.process.pid)
    time.sleep(1)
    after = activity(game.process.pid)
    check(after[0] == before[0] and after[1] - before[1] <= 2,
          f"waiting for input takes no processor time (ticks, wake-ups: {before} -> {after})")

    path = [(1, 2, (3, 5, 0)), (2, 3, (3, 2, 3)), (3, 1, (6, 2, 0)), (2, 3, (6, 0, 2)),
            (1, 2, (1, 5, 2)), (2, 3, (1, 4, 3))]
    for source, target, levels in path:
        game.pour(source, target, levels)
        shown = Screen()
        check(all(game.visible_rows(shown, b) == (0 if levels[b - 1] == 0 else
                                                  30 * levels[b - 1] - BOTTLES[b][3])
                  for b in (1, 2, 3)), f"rows after {source}>{target} match {levels}")
    game.pour(3, 1, None)
    boxes = wait_for(lambda: [w for w in windows("Dorvanta") if w != game.window],
                     "the verdict box")
    check(len(boxes) == 1, "the verdict box is a window of its own titled Dorvanta")
    xdo("windowmove", "--sync", boxes[0], 600, 500)  # off the bottles, to see them
    # The main window takes no input while the box is open.
    xdo("mousemove", *game.at(60, 150))
    xdo("key", "--window", game.window, "F2")
    xdo("click", 1)
    time.sleep(0.3)
    check(game.levels_on(Screen()) == (4, 4, 0), "the board waits under the box")
    xdo("windowfocus", "--sync", boxes[0])
    xdo("key", "Return")
    wait_for(lambda: not [w for w in windows("Dorvanta") if w != game.window], "the box to close")
    game.pour(1, 3, None)
    time.sleep(0.3)
    check(game.levels_on(Screen()) == (4, 4, 0), "the board is frozen after the verdict")
    xdo("windowfocus", "--sync", game.window)
    xdo("key", "F2")
    wait_for(lambda: game.levels_on(Screen()) == (8, 0, 0), "F2 to restart")
    check(True, "F2 restarts the game")
    xdo("key", "alt+j")
    time.sleep(0.3)
    xdo("key", "s")
    check(game.exit_code() == 0, "Sair ends the program with exit code 0, leaking nothing")


def test_close_box_mid_drag():
    game = Game(env={"ASAN_OPTIONS": "detect_leaks=1"})
    xdo("mousemove", *game.at(60, 150))
    xdo("mousedown", 1)
    xdo("mousemove", *game.at(170, 140))
    game.close_box()
    code = game.exit_code()
    xdo("mouseup", 1)
    check(code == 0, f"the close box ends a game mid-drag with exit code 0 (is {code})")


def test_hostile_arguments():
    plain = Game()
    x, y, w, h = geometry(plain.window)
    reference = Screen()
    plain.close_box()
    plain.exit_code()
    trace = os.path.join(OUT, "hostile.strace")
    noise = [f"-{i}x{'y' * (i % 7)}" for i in range(1000)]
    hostile = ["-stylesheet", "/etc/passwd", "-platformpluginpath", "/tmp/x", "-session", "s",
               "-platform", "bogus", *noise]
    game = Game.__new__(Game)
    environment = dict(os.environ)
    environment.pop("QT_QPA_PLATFORM", None)
    # LeakSanitizer cannot work under strace; the other tests check for leaks.
    environment["ASAN_OPTIONS"] = "detect_leaks=0"
    game.process = subprocess.Popen(["strace", "-f", "-e", "trace=open,openat", "-o", trace,
                                     BINARY, *hostile], env=environment)
    STARTED.append(game.process)
    game.window = wait_for(lambda: (windows("Dorvanta") or [None])[0], "the main window")
    game.origin = (x, y + h - CLIENT_H)
    wait_for(lambda: game.levels_on(Screen()) == (8, 0, 0), "the bottles to show")
    screen = Screen()
    same = all(screen.pixel(x + i, y + j) == reference.pixel(x + i, y + j)
               for j in range(0, h, 3) for i in range(0, w, 3))
    check(same, "a hostile command line starts exactly like a plain one")
    game.close_box()
    check(game.exit_code() == 0, "and ends with exit code 0")
    opened = open(trace).read()
    check("/etc/passwd" not in opened and "/tmp/x" not in opened,
          "none of the files named on the command line was opened")


def accessible(root, name=None, role=None):
    """The first accessible object below root with this name or role, depth first."""
    if (name is None or root.name == name) and (role is None or root.getRoleName() == role):
        return root
    for i in range(root.childCount):
        found = accessible(root.getChildAtIndex(i), name, role)
        if found is not None:
            return found
    return None


def test_screen_reader_follows_the_game():
    import pyatspi
    game = Game(env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    app = wait_for(lambda: next((a for a in pyatspi.Registry.getDesktop(0)
                                 if a is not None and a.name == "dorvanta"), None),
                   "the program on the accessibility bus")

    def said(name):
        node = accessible(app, name=name)
        return node.description if node is not None else None

    check(said("Garrafa de 8 litros") == "8 litros", "a screen reader reads the full bottle")
    check(said("Água da garrafa de 8 litros") == "8 litros", "and its water")
    check(accessible(app, name="Vazia!!!") is not None, "and the amount captions")
    check(said("Painel 2") == "Jogadas: 0", "and the move count")
    game.pour(1, 3, (5, 0, 3))
    wait_for(lambda: said("Garrafa de 3 litros") == "3 litros", "the poured bottle to read 3")
    check(said("Água da garrafa de 8 litros") == "5 litros" and said("Painel 2") == "Jogadas: 1",
          "after a pour it reads the new levels and count")
    xdo("mousemove", *game.at(288, 250))
    wait_for(lambda: said("Painel 1") == "Aqui tem 3 litros", "the hover readout")
    check(True, "and the hover readout")
    for source, target in ((3, 2), (1, 3), (3, 2), (2, 1), (3, 2), (1, 3)):
        game.pour(source, target, None)
        time.sleep(0.2)
    game.pour(3, 2, None)
    alert = wait_for(lambda: accessible(app, role="alert"), "the verdict box")
    label = accessible(alert, role="label")
    check(label is not None and label.name == "Parabens!!!", "and the verdict")
    xdo("key", "Return")
    xdo("windowfocus", "--sync", game.window)
    xdo("key", "alt+j")
    time.sleep(0.3)
    xdo("key", "s")
    check(game.exit_code() == 0, "the program ends normally with the accessibility bus on")


def main():
    for test in (test_board_and_a_seven_move_game, test_close_box_mid_drag, test_hostile_arguments,
                 test_screen_reader_follows_the_game):
        print(f"== {test.__name__}", flush=True)
        try:
            test()
        except Exception as error:  # a timeout or a tool failing is a failed test
            check(False, f"{test.__name__}: {error}")
        for process in STARTED:
            if process.poll() is None:
                process.kill()
                process.wait()
        subprocess.run(["xdotool", "mouseup", "1"], capture_output=True)
    print(f"e2e: {len(PASSED)} passed, {len(FAILED)} failed", flush=True)
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
