# SPDX-License-Identifier: MIT
"""What every end-to-end test shares: the desktop it runs on, the game started as a player
starts it, the board read back from the screen, and the record of checks.

usage of the programs that import it: PROGRAM DESKTOP BINARY [OUTPUT-DIR]"""

import ctypes
import os
import re
import subprocess
import sys
import tempfile

import desktops
import records
from desktops import (
    area,
    connect,
    key_answered,
    process_state,
    wait_until_steady,
    wait_or_fail,
    wait_or_none,
)

DESKTOP_NAME = sys.argv[1]
DESKTOP = connect(DESKTOP_NAME)
BINARY = os.path.abspath(sys.argv[2])
# Each desktop writes to a folder of its own, so that desktops run side by side cannot mix.
OUT = os.path.join(sys.argv[3] if len(sys.argv) > 3 else tempfile.mkdtemp(), DESKTOP_NAME)
os.makedirs(OUT, exist_ok=True)
BLUE = (0, 0, 255)
CLIENT_W, CLIENT_H = 355, 317
# Bars in client coordinates: bottle client origin, 93 columns, base line of the visible part.
BOTTLES = {1: (18, 42, 236, 4), 2: (130, 132, 147, 3), 3: (242, 192, 86, 4)}
SEVEN_MOVES = [
    (1, 2, (3, 5, 0)),
    (2, 3, (3, 2, 3)),
    (3, 1, (6, 2, 0)),
    (2, 3, (6, 0, 2)),
    (1, 2, (1, 5, 2)),
    (2, 3, (1, 4, 3)),
    (3, 1, (4, 4, 0)),
]
# The board's own background, off every bottle and caption, and the status bar's first panel,
# where the hover readout writes, in client coordinates.
BACKGROUND = (300, 40)
READOUT = (4, 301, 190, 13)
# How long a frame stands still before the program takes it as placed, from the file the
# program is built with, so that a test waiting past it waits past the program's figure.
with open(os.path.join(os.path.dirname(__file__), "..", "..", "forms", "settling-ms")) as figure:
    SETTLING = int(next(line for line in figure if not line.startswith("#"))) / 1000


def toolkit_release():
    """The Qt release the game runs on, as its core library tells it: (major, minor)."""
    core = ctypes.CDLL("libQt6Core.so.6")
    core.qVersion.restype = ctypes.c_char_p
    major, minor = core.qVersion().decode().split(".")[:2]
    return int(major), int(minor)


FAILED = []
PASSED = []
DISPLAY_GONE = []  # set by a test that ends the desktop's display server
STARTED = []  # every process a test started, to end whatever a failed test left running
RUNNING = [None]  # the test under way


def check(condition, what):
    what = f"[{DESKTOP.name}] {what}"
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    (PASSED if condition else FAILED).append(what)


def wait_or_explain(condition, timeout=30.0):
    """The condition's value once it holds, or None if it never does in time: for a check that
    can fail on what input should have brought about. A timeout is explained."""
    value = wait_or_none(condition, timeout)
    if value is None:
        explain("awaited")
    return value


def explain(what):
    """Saves what explains a wait that timed out (see records.explain), with the protocol log of
    the program started last."""
    name = re.sub(r"\W+", "-", what).strip("-")[:60]
    path = os.path.join(OUT, f"timeout-{name}-{len(STARTED)}")
    records.explain(DESKTOP, path, Game.latest.stderr_path if Game.latest else None, what)


desktops.ON_TIMEOUT = lambda what: explain(f"{RUNNING[0]}: timed out waiting for {what}")


def game_environment(env=None, unset=(), protocol=False):
    """The tests' environment with the given changes; the platform is the program's to choose
    unless a test names one. protocol: the program logs its Wayland protocol (records.LOGGING)."""
    environment = {k: v for k, v in os.environ.items() if k != "QT_QPA_PLATFORM" and k not in unset}
    environment.update(records.LOGGING if protocol else {})
    environment.update(env or {})
    return environment


def stderr_path(name=None):
    """Where the program started next writes its standard error: named, or by its number."""
    return os.path.join(OUT, f"stderr-{len(STARTED) if name is None else name}.txt")


class Game:
    latest = None  # the game started last

    def __init__(
        self,
        *args,
        env=None,
        unset=(),
        command=None,
        own_process=False,
        placed=None,
        shown_by=None,
        started=None,
        protocol=False,
        stderr_name=None,
        board=True,
        timeout=30.0,
    ):
        """placed: what tells that a window manager placing windows in steps has done so with
        the main window, where the tests know it does. shown_by: the process the desktop takes
        the windows for, where the program reaches it through another one. started: what the
        test does once the program is started, before its main window is looked for on the
        screen (given the game). protocol: the program logs its Wayland protocol, for a test
        that reads the log. stderr_name: the name of its standard error's file, where not its
        number. board=False: the main window is only found, within timeout, not waited for to
        show the board, for a test of where and how a window shows that the board's pixels
        here do not describe (at another scale)."""
        environment = game_environment(env, unset, protocol)
        self.stderr_path = stderr_path(stderr_name)
        with open(self.stderr_path, "wb") as stderr:
            self.process = subprocess.Popen(
                [*(command or []), BINARY, *args], env=environment, stderr=stderr
            )
        STARTED.append(self.process)
        Game.latest = self
        # Under another command the program is not that command's process, unless it execs it.
        self.pid = shown_by or (self.process.pid if own_process or not command else None)
        if started:
            started(self)
        self.window = self.find("Dorvanta", timeout)
        if not board:
            return
        if placed:
            wait_or_fail(lambda: placed(self.window), "the window manager to place the main window")
        DESKTOP.focus(self.window)
        x, y, w, h = wait_until_steady(
            lambda: DESKTOP.client_rect(self.window), "the main window to settle"
        )
        self.origin = (x, y + h - CLIENT_H)  # the client area lies below the menu bar
        DESKTOP.park()
        wait_or_fail(lambda: self.levels_on(DESKTOP.screen()) == (8, 0, 0), "the bottles to show")

    def find(self, title, timeout=30.0):
        return wait_or_fail(
            lambda: (DESKTOP.find(title, self.pid) or [None])[0], f"the window {title}", timeout
        )

    def others(self, title="Dorvanta"):
        """This process's windows with the title, the main window left out."""
        return [w for w in DESKTOP.find(title, self.pid) if w != self.window]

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

    def wait_levels(self, expect, what=None):
        DESKTOP.park()
        wait_or_fail(lambda: self.levels_on(DESKTOP.screen()) == expect, what or f"levels {expect}")

    def reaches(self, expect):
        """Whether the board comes to show the levels."""
        DESKTOP.park()
        return wait_or_explain(lambda: self.levels_on(DESKTOP.screen()) == expect) is not None

    def readout_written(self, screen):
        """Whether the hover readout shows text: dark pixels in the status bar's first panel (the
        text is smoothed, so few are quite black)."""
        left, top, width, height = READOUT
        return any(
            max(screen.pixel(*self.at(left + i, top + j))) < 100
            for j in range(height)
            for i in range(width)
        )

    def wait_readout(self, written, what, point=None):
        """Waits for the readout to show text, or none; with a point, moves the pointer there
        and, while waiting, a pixel beside it and back, should a window system drop a motion."""
        # The pointer stays where it is: the tests never point near the status bar.
        steps = [0]

        def shown():
            if point:
                DESKTOP.move(point[0] + steps[0] % 2, point[1])
                steps[0] += 1
            return self.readout_written(DESKTOP.screen()) == written

        wait_or_fail(shown, what)
        if point:
            DESKTOP.move(*point)

    def handled(self):
        """Returns once the input sent so far has been handled, where that input wrote nothing
        in the readout: the pointer goes onto the board's background, which clears the readout,
        and the readout has been written before (by pointing at water)."""
        self.wait_readout(False, "the readout to clear", self.at(*BACKGROUND))

    def grab_water(self, source, button=1, frozen=False):
        """Presses on the middle of a bottle's water; once pointed at, the water's litres show in
        the readout, unless the board is frozen."""
        left, top, height, _ = BOTTLES[source]
        DESKTOP.park()
        rows = self.visible_rows(DESKTOP.screen(), source)
        water = self.at(left + 46, top + height - rows // 2)
        if frozen:
            DESKTOP.move(*water)
        else:
            self.wait_readout(True, f"the readout of bottle {source}", water)
        DESKTOP.press(button)

    def drop_on(self, target, click=False):
        """Moves onto the target's air and releases the left button, pressing it first when
        the drag was begun with another one."""
        tl, tt, _, _ = BOTTLES[target]
        for step in (0.3, 0.6, 1.0):
            DESKTOP.move(*self.at(tl + 46, int(tt + 2 * step)))
        if click:
            DESKTOP.press(1)
        DESKTOP.release(1)

    def pour(self, source, target, expect):
        self.grab_water(source)
        self.drop_on(target)
        if expect is not None:
            self.wait_levels(expect)

    def menu(self, *keys):
        """Works the menu from the keyboard: each key but the last is awaited in the main window
        (a menu opening, a title highlighted); the last one's effect is the caller's to await.
        Only the main window is compared, where the menu answers: the rest of the screen (a
        desktop's clock) may change meanwhile."""

        def window():
            return area(DESKTOP.screen(), DESKTOP.outer_rect(self.window))

        for key in keys[:-1]:
            DESKTOP.park()
            # Still first: a repaint under way (a title bar Qt draws turning active after a
            # change of focus) would pass for the menu's answer.
            before = wait_until_steady(window, "the main window to be still")
            if not key_answered(DESKTOP, key, lambda: window() != before):
                raise AssertionError(f"timed out waiting for the menu to answer {key}")
        DESKTOP.key(keys[-1])

    def quit(self):
        """Sair from the Jogo menu, from the main window."""
        DESKTOP.focus(self.window)
        self.menu("alt+j", "s")
        return self.exit_code()

    def exit_code(self):
        return self.process.wait(timeout=30)

    def stderr(self):
        """What the program said on standard error (see records.said); LeakSanitizer's list of
        the toolkit leaks it kept out goes to the log."""
        said, kept_out = records.said(self.stderr_path)
        for kept in kept_out:
            print("     kept out as the toolkit's:\n" + kept.strip(), flush=True)
        return said

    def quiet(self):
        """Standard error stays empty in a normal game."""
        said = self.stderr()
        check(not said, "nothing on standard error" + (f" (said: {said[:300]})" if said else ""))

    def mesa_loaded(self):
        """The libraries of EGL, Mesa and LLVM in the process's memory map."""
        with open(f"/proc/{self.process.pid}/maps") as maps:
            loaded = maps.read()
        return [lib for lib in ("libEGL_mesa", "libgbm", "_dri.so", "libLLVM") if lib in loaded]

    def client_pixels(self, window=None):
        """Every third pixel of a window's client area, the main window's unless told."""
        x, y, w, h = DESKTOP.client_rect(window or self.window)
        screen = DESKTOP.screen()
        return [screen.pixel(x + i, y + j) for j in range(0, h, 3) for i in range(0, w, 3)]


def ended(process, what, timeout=10):
    """What a process told to end wrote on its standard output, once it has ended. One still
    running after the timeout is explained, with its state, then killed by its pid, and fails
    the test."""
    try:
        return process.communicate(timeout=timeout)[0]
    except subprocess.TimeoutExpired:
        why = f"{what} still running {timeout} s after told to end ({process_state(process.pid)})"
        explain(f"{RUNNING[0]}: {why}")
        process.kill()
        check(False, f"{RUNNING[0]}: {why}: killed")
        return process.communicate()[0]


def end_started():
    for process in STARTED:
        if process.poll() is None:
            process.kill()
            process.wait()


def run(tests):
    for test in tests:
        print(f"== {test.__name__} on {DESKTOP.name}", flush=True)
        RUNNING[0] = test.__name__
        try:
            test()
        except Exception as error:  # a timeout (explained as it came) or a tool failing
            check(False, f"{test.__name__}: {error}")
            # A program that ended meanwhile is often what the failure is about.
            for process in STARTED:
                if process.poll():
                    print(
                        f"     program {process.pid} had ended with status "
                        f"{process.returncode}",
                        flush=True,
                    )
        end_started()
        if not DISPLAY_GONE:
            try:
                DESKTOP.release(1)  # a button a failed test left held
            except Exception as error:  # the desktop gone: a bound may end its compositor
                check(False, f"{test.__name__}: the desktop takes input after it ({error})")
                DISPLAY_GONE.append(test.__name__)
    print(f"e2e: {len(PASSED)} passed, {len(FAILED)} failed", flush=True)
    return 1 if FAILED else 0
