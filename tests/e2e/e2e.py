#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end tests: the real binary on a real desktop (an X server, bare or with a window
manager, or a Wayland compositor), driven by real pointer and key input, checked on screenshots
of the real screen, on the windows as the window system shows them, on its standard error and
on its exit code.

usage: e2e.py DESKTOP BINARY [OUTPUT-DIR], DESKTOP being x11, a window manager's name, or sway."""

import os
import subprocess
import sys
import tempfile
import time

from desktops import connect, wait_for

DESKTOP = connect(sys.argv[1])
BINARY = os.path.abspath(sys.argv[2])
OUT = sys.argv[3] if len(sys.argv) > 3 else tempfile.mkdtemp()
os.makedirs(OUT, exist_ok=True)
BLUE = (0, 0, 255)
CLIENT_W, CLIENT_H = 355, 317
# Bars in client coordinates: bottle client origin, 93 columns, base line of the visible part.
BOTTLES = {1: (18, 42, 236, 4), 2: (130, 132, 147, 3), 3: (242, 192, 86, 4)}
SEVEN_MOVES = [(1, 2, (3, 5, 0)), (2, 3, (3, 2, 3)), (3, 1, (6, 2, 0)), (2, 3, (6, 0, 2)),
               (1, 2, (1, 5, 2)), (2, 3, (1, 4, 3)), (3, 1, (4, 4, 0))]
FAILED = []
PASSED = []
STARTED = []  # every process a test started, to end whatever a failed test left running


def check(condition, what):
    what = f"[{DESKTOP.name}] {what}"
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    (PASSED if condition else FAILED).append(what)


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


def settled(read, what):
    """A value the window system reports, once it has stopped changing (a window manager frames
    and places a new window in steps)."""
    last = [None]

    def same_twice():
        value = read()
        stable, last[0] = value == last[0], value
        time.sleep(0.15)
        return stable
    wait_for(same_twice, what, timeout=10)
    return last[0]


class Game:
    def __init__(self, *args, env=None, command=None):
        environment = dict(os.environ, **(env or {}))
        environment.pop("QT_QPA_PLATFORM", None)
        self.stderr_path = os.path.join(OUT, f"stderr-{len(STARTED)}.txt")
        with open(self.stderr_path, "wb") as stderr:
            self.process = subprocess.Popen([*(command or []), BINARY, *args], env=environment,
                                            stderr=stderr)
        STARTED.append(self.process)
        # Under another command the program is not that command's process.
        self.pid = None if command else self.process.pid
        self.window = self.find("Dorvanta")
        DESKTOP.focus(self.window)
        x, y, w, h = settled(lambda: DESKTOP.client_rect(self.window), "the main window to settle")
        self.origin = (x, y + h - CLIENT_H)  # the client area lies below the menu bar
        DESKTOP.park()
        wait_for(lambda: self.levels_on(DESKTOP.screen()) == (8, 0, 0), "the bottles to show")

    def find(self, title, timeout=30.0):
        return wait_for(lambda: (DESKTOP.find(title, self.pid) or [None])[0],
                        f"the window {title}", timeout)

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
        wait_for(lambda: self.levels_on(DESKTOP.screen()) == expect, what or f"levels {expect}")

    def grab_water(self, source, button=1):
        left, top, height, _ = BOTTLES[source]
        DESKTOP.park()
        rows = self.visible_rows(DESKTOP.screen(), source)
        DESKTOP.move(*self.at(left + 46, top + height - rows // 2))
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
        for key in keys:
            DESKTOP.key(key)
            time.sleep(0.3)

    def exit_code(self):
        return self.process.wait(timeout=30)

    def quiet(self):
        """Standard error stays empty in a normal game."""
        with open(self.stderr_path, "rb") as stderr:
            said = stderr.read().decode(errors="replace").strip()
        check(not said, "nothing on standard error" + (f" (said: {said[:300]})" if said else ""))


def check_titles(window, title):
    titles = DESKTOP.titles(window)
    check(titles == {title}, f"the window shows exactly {title!r} (titles: {titles})")
    if hasattr(DESKTOP, "title_bar"):
        # Read from the screen, once the window has settled where its title bar shows; letter
        # case aside, which OCR cannot always tell (a J from a j in GNOME's title font).
        shown = [None]

        def reads_title():
            return (shown[-1] or "").casefold() == title.casefold()
        try:
            wait_for(lambda: shown.append(DESKTOP.title_bar(window)) or reads_title(),
                     "the title bar", timeout=10)
        except AssertionError:
            pass
        check(reads_title(), f"its title bar reads {title!r} (reads {shown[-1]!r})")


def check_frame_at(window, what, left, top):
    if not DESKTOP.places_windows:
        return
    x, y, _, _ = settled(lambda: DESKTOP.outer_rect(window), f"the {what} to settle")
    check((x, y) == (left, top), f"the {what}'s frame at {left},{top} (is {x},{y})")


def test_whole_game():
    game = Game(env={"ASAN_OPTIONS": "detect_leaks=1"})
    check_titles(game.window, "Dorvanta")
    check_frame_at(game.window, "main window", 207, 110)
    x, y, w, h = DESKTOP.client_rect(game.window)
    check((w, h - CLIENT_H > 0) == (CLIENT_W, True), f"client 355 wide below a menu (is {w}x{h})")
    screen = DESKTOP.screen()
    for bottle, rows in ((1, 236), (2, 0), (3, 0)):
        check(game.visible_rows(screen, bottle) == rows, f"bottle {bottle} shows {rows} rows")
    left, top = game.at(*BOTTLES[1][:2])
    check(screen.pixel(left, top) == BLUE and screen.pixel(left + 92, top + 235) == BLUE
          and screen.pixel(left - 1, top) != BLUE and screen.pixel(left + 93, top) != BLUE,
          "bar 1 is exactly 93 columns wide")
    screen.save(os.path.join(OUT, f"screenshot-{DESKTOP.name}.png"), (x, y, w, h))
    if DESKTOP.kind == "x11":
        with open(f"/proc/{game.process.pid}/maps") as maps:
            loaded = maps.read()
        check("/imageformats/" not in loaded and "/platforminputcontexts/" not in loaded,
              "the drawn board loaded no image-format or input-method plugin")
        before = activity(game.process.pid)
        time.sleep(1)
        after = activity(game.process.pid)
        check(after[0] == before[0] and after[1] - before[1] <= 2,
              f"waiting for input takes no processor time (ticks, wake-ups: {before} -> {after})")

    for source, target, levels in SEVEN_MOVES[:-1]:
        game.pour(source, target, levels)
        shown = DESKTOP.screen()
        check(all(game.visible_rows(shown, b) == (0 if levels[b - 1] == 0 else
                                                  30 * levels[b - 1] - BOTTLES[b][3])
                  for b in (1, 2, 3)), f"rows after {source}>{target} match {levels}")
    game.pour(3, 1, None)
    boxes = wait_for(game.others, "the verdict box")
    check(len(boxes) == 1, "the verdict box is a window of its own")
    check_titles(boxes[0], "Dorvanta")
    DESKTOP.move_window(boxes[0], 600, 500)  # off the bottles, to see them
    # The main window takes no input while the box is open.
    DESKTOP.move(*game.at(60, 150))
    DESKTOP.key("F2")
    DESKTOP.press(1)
    DESKTOP.release(1)
    time.sleep(0.3)
    DESKTOP.park()
    check(game.levels_on(DESKTOP.screen()) == (4, 4, 0), "the board waits under the box")
    DESKTOP.focus(boxes[0])
    DESKTOP.key("Return")
    wait_for(lambda: not game.others(), "the box to close")
    game.pour(1, 3, None)
    time.sleep(0.3)
    DESKTOP.park()
    check(game.levels_on(DESKTOP.screen()) == (4, 4, 0), "the board is frozen after the verdict")
    DESKTOP.focus(game.window)
    DESKTOP.key("F2")
    game.wait_levels((8, 0, 0), "F2 to restart")
    check(True, "F2 restarts the game")
    game.menu("alt+j", "s")
    check(game.exit_code() == 0, "Sair ends the program with exit code 0, leaking nothing")
    game.quiet()


def test_information_windows():
    """The information windows as designed, and the main window's menu keys from them."""
    game = Game()
    game.pour(1, 2, (3, 5, 0))
    game.menu("alt+u", "o")
    obje = game.find("Objetivo do Jogo", timeout=10)
    check_titles(obje, "Objetivo do Jogo")
    check_frame_at(obje, "Objectives window", 195, 106)
    if DESKTOP.places_windows:
        _, _, w, h = settled(lambda: DESKTOP.outer_rect(obje), "the Objectives window's size")
        check((w, h) == (361, 280), f"the Objectives window measures 361 x 280 outside (is {w}x{h})")
    # Beside the board, not in front of it, to see the bottles.
    DESKTOP.move_window(obje, 600, 40)
    DESKTOP.focus(obje)
    DESKTOP.key("F2")
    game.wait_levels((8, 0, 0), "F2 from the Objectives window")
    check(DESKTOP.find("Objetivo do Jogo", game.pid) == [obje],
          "F2 from the Objectives window starts a new game, and the window stays")

    game.pour(1, 3, (5, 0, 3))
    DESKTOP.focus(obje)
    game.menu("alt+u", "d")
    about = game.find("Sobre o Dorvanta", timeout=10)
    check(True, "Alt+U, D from the Objectives window opens the About window")
    check_titles(about, "Sobre o Dorvanta")
    check_frame_at(about, "About window", 179, 140)
    _, _, w, h = DESKTOP.client_rect(about)
    check((w, h) == (369, 193), f"the About window's client area is 369 x 193 (is {w}x{h})")
    DESKTOP.move_window(about, 600, 400)
    for keys in (["F10", "n"], ["alt", "n"], ["alt+j", "n"]):
        game.pour(1, 2, (0, 5, 3))
        DESKTOP.focus(about)
        game.menu(*keys)
        game.wait_levels((8, 0, 0), f"{', '.join(keys)} from the About window")
        check(True, f"{', '.join(keys)} from the About window starts a new game")
        game.pour(1, 3, (5, 0, 3))

    DESKTOP.focus(about)
    DESKTOP.key("Return")
    wait_for(lambda: not DESKTOP.find("Sobre o Dorvanta", game.pid), "About to close")
    check(True, "Return presses Voltar and closes the About window")
    DESKTOP.close(obje)
    wait_for(lambda: not DESKTOP.find("Objetivo do Jogo", game.pid), "Objectives to close")
    check(DESKTOP.find("Dorvanta", game.pid) == [game.window],
          "the close box hides the Objectives window and the game goes on")

    # A drag begun with the right button goes on until the left one is released.
    game.grab_water(1, button=3)
    DESKTOP.release(3)
    game.drop_on(2, click=True)
    game.wait_levels((0, 5, 3), "a right-button drag to pour")
    check(True, "a drag begun with the right button pours on the left button's release")
    DESKTOP.focus(game.window)
    game.menu("alt+j", "s")
    check(game.exit_code() == 0, "Sair ends the program with exit code 0")
    game.quiet()


def test_close_box_mid_drag():
    game = Game(env={"ASAN_OPTIONS": "detect_leaks=1"})
    DESKTOP.move(*game.at(60, 150))
    DESKTOP.press(1)
    DESKTOP.move(*game.at(170, 140))
    DESKTOP.close(game.window)
    code = game.exit_code()
    DESKTOP.release(1)
    check(code == 0, f"the close box ends a game mid-drag with exit code 0 (is {code})")


def test_hostile_arguments():
    plain = Game()
    x, y, w, h = DESKTOP.client_rect(plain.window)
    reference = DESKTOP.screen()
    DESKTOP.close(plain.window)
    plain.exit_code()
    trace = os.path.join(OUT, "hostile.strace")
    noise = [f"-{i}x{'y' * (i % 7)}" for i in range(1000)]
    hostile = ["-stylesheet", "/etc/passwd", "-platformpluginpath", "/no-such-plugins",
               "-session", "s", "-platform", "bogus", *noise]
    # LeakSanitizer cannot work under strace; the other tests check for leaks.
    game = Game(*hostile, env={"ASAN_OPTIONS": "detect_leaks=0"},
                command=["strace", "-f", "-e", "trace=open,openat", "-o", trace])
    screen = DESKTOP.screen()
    same = all(screen.pixel(x + i, y + j) == reference.pixel(x + i, y + j)
               for j in range(0, h, 3) for i in range(0, w, 3))
    check(same, "a hostile command line starts exactly like a plain one")
    DESKTOP.close(game.window)
    check(game.exit_code() == 0, "and ends with exit code 0")
    opened = open(trace).read()
    check("/etc/passwd" not in opened and "/no-such-plugins" not in opened,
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
    DESKTOP.move(*game.at(288, 250))
    wait_for(lambda: said("Painel 1") == "Aqui tem 3 litros", "the hover readout")
    check(True, "and the hover readout")
    for source, target in ((3, 2), (1, 3), (3, 2), (2, 1), (3, 2), (1, 3)):
        game.pour(source, target, None)
        time.sleep(0.2)
    game.pour(3, 2, None)
    alert = wait_for(lambda: accessible(app, role="alert"), "the verdict box")
    label = accessible(alert, role="label")
    check(label is not None and label.name == "Parabens!!!", "and the verdict")
    DESKTOP.key("Return")
    DESKTOP.focus(game.window)
    game.menu("alt+j", "s")
    check(game.exit_code() == 0, "the program ends normally with the accessibility bus on")


def main():
    tests = [test_whole_game, test_information_windows]
    if DESKTOP.kind == "x11":
        # The close box mid-drag and the hostile command line ask nothing of the desktop; the
        # accessibility bus lives beside the X server.
        tests += [test_close_box_mid_drag, test_hostile_arguments]
        if not DESKTOP.window_manager:
            tests.append(test_screen_reader_follows_the_game)
    for test in tests:
        print(f"== {test.__name__} on {DESKTOP.name}", flush=True)
        try:
            test()
        except Exception as error:  # a timeout or a tool failing is a failed test
            check(False, f"{test.__name__}: {error}")
        for process in STARTED:
            if process.poll() is None:
                process.kill()
                process.wait()
        DESKTOP.release(1)
    print(f"e2e: {len(PASSED)} passed, {len(FAILED)} failed", flush=True)
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
