#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end tests: the real binary on a real desktop (an X server, bare or with a window
manager, or a Wayland compositor), driven by real pointer and key input, checked on screenshots
of the real screen, on the windows as the window system shows them, on its standard error and
on its exit code.

usage: e2e.py DESKTOP BINARY [OUTPUT-DIR], DESKTOP being one of on-desktop's: x11, openbox,
kwin_x11, sway, xwayland, gnome, gnome-xwayland, kde or kde-xwayland."""

import contextlib
import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time

import environments
import records
from desktops import wait_until_steady, wait_or_fail, wait_or_none
from play import (
    BLUE,
    BOTTLES,
    CLIENT_H,
    CLIENT_W,
    DESKTOP,
    OUT,
    SETTLING,
    SEVEN_MOVES,
    STARTED,
    Game,
    check,
    ended,
    game_environment,
    run,
    toolkit_release,
    wait_or_explain,
)

HERE = os.path.dirname(os.path.abspath(__file__))
# The suspending proxy plays mutter 48, which the supported releases pair with Qt 6.8 alone
# (Debian 13); Qt 6.11 comes with mutter 50 (Debian 14), which suspends no window before its
# first frame, and the game keeps nothing for Qt 6.11 under mutter 48. Qt 6.4 binds no xdg-shell
# with the suspended state: there the proxy suspends nothing, and its test says so.
MEETS_MUTTER_48 = toolkit_release() < (6, 11)


def activity(pid):
    """Processor time in clock ticks, and wake-ups, of all of a process's threads so far."""
    ticks = wakeups = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        ticks += int(fields[11]) + int(fields[12])
        with open(f"/proc/{pid}/task/{task}/status") as status:
            wakeups += next(
                int(line.split()[1])
                for line in status
                if line.startswith("voluntary_ctxt_switches:")
            )
    return ticks, wakeups


def aside(window, top):
    """Moves a window to the screen's right edge, beside the board rather than over it wherever
    the desktop put the main window (KWin 6 and mutter in the middle of the screen)."""
    _, _, width, _ = DESKTOP.outer_rect(window)
    DESKTOP.move_window(window, 1024 - width, top)


def check_titles(window, title):
    titles = DESKTOP.titles(window)
    check(titles == {title}, f"the window shows exactly {title!r} (titles: {titles})")
    if hasattr(DESKTOP, "title_bar"):
        # Read from the screen, once the window has settled where its title bar shows; letter
        # case aside, which OCR cannot always tell (a J from a j in GNOME's title font).
        shown = [None]

        def reads_title():
            return (shown[-1] or "").casefold() == title.casefold()

        wait_or_none(lambda: shown.append(DESKTOP.title_bar(window)) or reads_title(), 10)
        if not reads_title() and getattr(DESKTOP, "last_title_bar", None):
            screen, box = DESKTOP.last_title_bar
            screen.save(os.path.join(OUT, f"title-bar-{len(STARTED)}.png"), box)
        check(reads_title(), f"its title bar reads {title!r} (reads {shown[-1]!r})")


def check_platform(window, platform):
    shown = DESKTOP.platform(window)
    check(shown == platform, f"the game runs on {platform} (is {shown})")


def check_keys_unrepeated(game):
    """The desktop repeats no key held, so that a key held until the program answers is one
    press, as a hand's is, and nothing a repeat brings about can pass a test."""
    why = ""
    if DESKTOP.platform(game.window) == "xcb":
        told = subprocess.run(["xset", "q"], capture_output=True, text=True).stdout
        unrepeated = re.search(r"auto repeat:\s+off", told) is not None
    else:
        told = subprocess.run(
            [os.path.join(HERE, "keyboard-repeat")],
            capture_output=True,
            text=True,
            timeout=30,
            env=game_environment(),
        )
        rates = [line.split()[0] for line in told.stdout.splitlines()]
        unrepeated = rates != [] and set(rates) == {"0"}
        why = told.stderr.strip()
    check(unrepeated, "the desktop repeats no key held" + (f" ({why})" if why else ""))


def check_frame_at(window, what, left, top):
    if not DESKTOP.places_windows:
        return
    x, y, _, _ = wait_until_steady(lambda: DESKTOP.outer_rect(window), f"the {what} to settle")
    check((x, y) == (left, top), f"the {what}'s frame at {left},{top} (is {x},{y})")


def test_whole_game():
    game = Game(env={"ASAN_OPTIONS": "detect_leaks=1"})
    shown = time.monotonic()
    check_titles(game.window, "Dorvanta")
    check_platform(game.window, DESKTOP.default_platform)
    check_keys_unrepeated(game)
    check_frame_at(game.window, "main window", 207, 110)
    x, y, w, h = DESKTOP.client_rect(game.window)
    check((w, h - CLIENT_H > 0) == (CLIENT_W, True), f"client 355 wide below a menu (is {w}x{h})")
    screen = DESKTOP.screen()
    for bottle, rows in ((1, 236), (2, 0), (3, 0)):
        check(game.visible_rows(screen, bottle) == rows, f"bottle {bottle} shows {rows} rows")
    left, top = game.at(*BOTTLES[1][:2])
    check(
        screen.pixel(left, top) == BLUE
        and screen.pixel(left + 92, top + 235) == BLUE
        and screen.pixel(left - 1, top) != BLUE
        and screen.pixel(left + 93, top) != BLUE,
        "bar 1 is exactly 93 columns wide",
    )
    screen.save(os.path.join(OUT, f"screenshot-{DESKTOP.name}.png"), (x, y, w, h))
    if DESKTOP.platform(game.window) == "wayland" and DESKTOP.draws_frames:
        mesa = game.mesa_loaded()
        check(not mesa, f"where the compositor draws the frames, no EGL, Mesa or LLVM (has {mesa})")
    if DESKTOP.kind == "x11":
        with open(f"/proc/{game.process.pid}/maps") as maps:
            loaded = maps.read()
        check(
            "/imageformats/" not in loaded and "/platforminputcontexts/" not in loaded,
            "the drawn board loaded no image-format or input-method plugin",
        )
        # Once the program has taken its window as placed (the frame stood still for SETTLING
        # since it was shown), nothing of its own is pending: only input would wake it.
        time.sleep(max(0.0, SETTLING + 0.5 - (time.monotonic() - shown)))
        before = activity(game.process.pid)
        time.sleep(1)
        after = activity(game.process.pid)
        check(
            after[0] == before[0] and after[1] - before[1] <= 2,
            f"waiting for input takes no processor time (ticks, wake-ups: {before} -> {after})",
        )

    for source, target, levels in SEVEN_MOVES[:-1]:
        game.pour(source, target, levels)
        shown = DESKTOP.screen()
        check(
            all(
                game.visible_rows(shown, b)
                == (0 if levels[b - 1] == 0 else 30 * levels[b - 1] - BOTTLES[b][3])
                for b in (1, 2, 3)
            ),
            f"rows after {source}>{target} match {levels}",
        )
    game.pour(3, 1, None)
    boxes = wait_or_fail(game.others, "the verdict box")
    check(len(boxes) == 1, "the verdict box is a window of its own")
    check_titles(boxes[0], "Dorvanta")
    aside(boxes[0], 500)
    # The main window takes no input while the box is open: a new game's key and a press on the
    # water. The box's own key comes after them, so once the box has closed they were handled.
    DESKTOP.move(*game.at(60, 150))
    DESKTOP.key("F2")
    DESKTOP.press(1)
    DESKTOP.release(1)
    DESKTOP.focus(boxes[0])
    DESKTOP.key("Return")
    wait_or_fail(lambda: not game.others(), "the box to close")
    DESKTOP.park()
    check(game.levels_on(DESKTOP.screen()) == (4, 4, 0), "the board waited under the box")
    # The readout still tells the litres of the water last pointed at; a pour tried on the frozen
    # board is followed by a move onto the background, which clears the readout: once cleared,
    # the pour was handled.
    game.wait_readout(True, "the readout of the last bottle pointed at")
    game.grab_water(1, frozen=True)
    game.drop_on(3)
    game.handled()
    check(game.levels_on(DESKTOP.screen()) == (4, 4, 0), "the board is frozen after the verdict")
    DESKTOP.focus(game.window)
    DESKTOP.key("F2")
    check(game.reaches((8, 0, 0)), "F2 restarts the game")
    check(game.quit() == 0, "Sair ends the program with exit code 0, leaking nothing")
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
        _, _, w, h = wait_until_steady(
            lambda: DESKTOP.outer_rect(obje), "the Objectives window's size"
        )
        check(
            (w, h) == (361, 280), f"the Objectives window measures 361 x 280 outside (is {w}x{h})"
        )
    aside(obje, 40)
    DESKTOP.focus(obje)
    DESKTOP.key("F2")
    game.wait_levels((8, 0, 0), "F2 from the Objectives window")
    check(
        DESKTOP.find("Objetivo do Jogo", game.pid) == [obje],
        "F2 from the Objectives window starts a new game, and the window stays",
    )

    game.pour(1, 3, (5, 0, 3))
    DESKTOP.focus(obje)
    game.menu("alt+u", "d")
    about = wait_or_explain(lambda: (DESKTOP.find("Sobre o Dorvanta", game.pid) or [None])[0], 10)
    check(about is not None, "Alt+U, D from the Objectives window opens the About window")
    if about is None:
        return
    check_titles(about, "Sobre o Dorvanta")
    check_frame_at(about, "About window", 179, 140)
    _, _, w, h = DESKTOP.client_rect(about)
    check((w, h) == (369, 193), f"the About window's client area is 369 x 193 (is {w}x{h})")
    aside(about, 400)
    for keys in (["F10", "n"], ["alt", "n"], ["alt+j", "n"]):
        game.pour(1, 2, (0, 5, 3))
        DESKTOP.focus(about)
        game.menu(*keys)
        check(game.reaches((8, 0, 0)), f"{', '.join(keys)} from the About window starts a new game")
        game.pour(1, 3, (5, 0, 3))

    DESKTOP.focus(about)
    DESKTOP.key("Return")
    check(
        wait_or_explain(lambda: not DESKTOP.find("Sobre o Dorvanta", game.pid)),
        "Return presses Voltar and closes the About window",
    )
    DESKTOP.close(obje)
    wait_or_fail(lambda: not DESKTOP.find("Objetivo do Jogo", game.pid), "Objectives to close")
    check(
        DESKTOP.find("Dorvanta", game.pid) == [game.window],
        "the close box hides the Objectives window and the game goes on",
    )

    # A drag begun with the right button goes on until the left one is released.
    game.grab_water(1, button=3)
    DESKTOP.release(3)
    game.drop_on(2, click=True)
    check(
        game.reaches((0, 5, 3)),
        "a drag begun with the right button pours on the left button's release",
    )
    check(game.quit() == 0, "Sair ends the program with exit code 0")
    game.quiet()


def test_drags_out_of_sight():
    """A right-button drag whose pointer leaves the window with no button held: an X11 window
    holds the pointer until the drag ends, and the drag pours on its return; a Wayland client
    loses sight of the pointer, and the drag with it. A drop on a bottle that another window of
    the game covers lands on that window, and pours nothing."""
    game = Game()
    x11 = DESKTOP.platform(game.window) == "xcb"
    game.grab_water(1, button=3)
    DESKTOP.release(3)
    DESKTOP.move(1000, 700)  # off every window of the game
    game.drop_on(2, click=True)
    game.handled()
    DESKTOP.park()
    shown = game.levels_on(DESKTOP.screen())
    check(
        shown == ((3, 5, 0) if x11 else (8, 0, 0)),
        "a right-button drag that left the window "
        + ("pours on its return" if x11 else "is lost with the pointer"),
    )
    DESKTOP.key("F2")
    game.wait_levels((8, 0, 0), "F2 to restart")

    # A Wayland compositor raises the window a press is in, and nothing raises another without
    # activating it, which ends the drag: there no other window can cover the bottle.
    if DESKTOP.kind != "x11":
        game.quit()
        return
    game.menu("alt+u", "o")
    obje = game.find("Objetivo do Jogo", timeout=10)
    # Placed and framed first: a window manager may still move a new window its own way.
    wait_until_steady(lambda: DESKTOP.outer_rect(obje), "the Objectives window to settle")
    DESKTOP.move_window(obje, *game.at(125, 60))  # over bottles 2 and 3, clear of bottle 1
    # The board active before the press: the toolkit asks the window manager to activate a
    # window pressed while another has the focus, and that activation, coming after the raise
    # below, would bring the board back over the window meant to cover it.
    DESKTOP.focus(game.window)
    game.grab_water(1)
    DESKTOP.raise_window(obje)
    game.drop_on(2)
    aside(obje, 40)
    game.handled()
    shown = game.levels_on(DESKTOP.screen())
    check(
        shown == (8, 0, 0),
        f"a drop on a bottle that another window covers pours nothing (levels {shown})",
    )
    check(game.quit() == 0, "Sair ends the program with exit code 0")
    game.quiet()


def test_drawn_close_boxes():
    """Where Qt draws the title bars (GNOME's native Wayland), their close boxes work: the
    Objectives window hides, the main window's ends the game."""
    game = Game()
    game.menu("alt+u", "o")
    obje = game.find("Objetivo do Jogo", timeout=10)

    def click_close_box(window):
        wait_until_steady(lambda: DESKTOP.outer_rect(window), "the window to settle")
        DESKTOP.move(*DESKTOP.drawn_close_box(window))
        DESKTOP.press()
        DESKTOP.release()

    click_close_box(obje)
    wait_or_fail(lambda: not DESKTOP.find("Objetivo do Jogo", game.pid), "Objectives to close")
    check(
        DESKTOP.find("Dorvanta", game.pid) == [game.window],
        "the drawn close box hides the Objectives window and the game goes on",
    )
    click_close_box(game.window)
    check(game.exit_code() == 0, "the main window's drawn close box ends the game, exit code 0")
    game.quiet()


@contextlib.contextmanager
def framing_wm(*options):
    """Runs the tests' window manager that frames a new window in steps, first with a frame
    that counts its shadow at the screen's corner (as mutter's X11 frames may); what it wrote
    is the list's one item once it has ended."""
    manager = subprocess.Popen(
        [sys.executable, os.path.join(HERE, "framing-wm"), *options],
        stdout=subprocess.PIPE,
        text=True,
    )
    said = []
    try:
        supported = DESKTOP.display.intern_atom("_NET_SUPPORTED")
        wait_or_fail(lambda: DESKTOP.root.get_full_property(supported, 0), "the window manager")
        yield manager, said
    finally:
        manager.terminate()
        said.append(ended(manager, "the window manager framing in steps"))


def framed(window, extents=(0, 39, 0, 0)):
    """Whether the window has its real frame (left, top, right, bottom), and no other."""
    x, y, w, h = DESKTOP.client_rect(window)
    left, top, width, height = DESKTOP.outer_rect(window)
    return (x - left, y - top, width - w - (x - left), height - h - (y - top)) == extents


def test_framing_in_steps():
    """Under a window manager that frames a new window in steps, the windows still end where and
    as large as designed."""
    with framing_wm() as (_, said):
        game = Game(placed=framed)
        frame = wait_until_steady(
            lambda: DESKTOP.outer_rect(game.window), "the main window to settle"
        )
        check(
            frame[:2] == (207, 110),
            f"framed in steps, the main window's frame is at 207,110 (is {frame})",
        )
        game.menu("alt+u", "o")
        obje = game.find("Objetivo do Jogo", timeout=10)
        wait_or_fail(lambda: framed(obje), "the Objectives window's real frame")
        frame = wait_until_steady(
            lambda: DESKTOP.outer_rect(obje), "the Objectives window to settle"
        )
        check(
            frame == (195, 106, 361, 280),
            f"framed in steps, the Objectives window's frame is 361 x 280 at 195,106 (is {frame})",
        )
        check(game.quit() == 0, "Sair ends the program with exit code 0")
        game.quiet()
    # Fitted to the shadow-counting frame first: the step this test is about was seen.
    check(
        f"acted in the first step: {obje:#x}" in said[0],
        "the Objectives window was fitted to its first frame, and then to its real one",
    )


def test_framing_in_steps_at_twice_the_size():
    """Framed in steps, a main window that does not fit where it is designed is moved the least
    its real frame needs, not the shadow-counting one's."""
    with framing_wm():
        game = Game(env={"QT_SCALE_FACTOR": "2"}, board=False)
        window = game.window
        wait_or_fail(lambda: framed(window), "the main window's real frame")
        x, y, w, h = wait_until_steady(
            lambda: DESKTOP.outer_rect(window), "the main window to settle"
        )
        # Too wide and too tall for 414,220: moved left and up to the screen's edges. Positions
        # are whole logical pixels: a frame of odd device pixels may stop one short.
        check(
            x + w in (1023, 1024) and y + h in (767, 768),
            f"the frame {w}x{h} moved the least needed, to the screen's edges (at {x},{y})",
        )
        DESKTOP.close(window)
        check(game.exit_code() == 0, "the close box ends it with exit code 0")


def test_framed_late_at_twice_the_size():
    """A window manager that frames the main window only after the form has stopped placing it
    (openbox on a busy machine): the frame it then has is kept on the screen all the same."""
    late = SETTLING + 2
    with framing_wm("--late", str(late)):
        game = Game(env={"QT_SCALE_FACTOR": "2"}, board=False, timeout=late + 30)
        window = game.window
        wait_or_fail(lambda: framed(window), "the main window's frame", late + 10)
        x, y, w, h = wait_until_steady(
            lambda: DESKTOP.outer_rect(window), "the main window to settle"
        )
        check(
            0 <= x
            and x + w <= 1024
            and 0 <= y
            and y + h <= 768
            and (x + w >= 1023 or y + h >= 767),
            f"framed late, the frame {w}x{h} lies on the screen, at its edge (at {x},{y})",
        )
        DESKTOP.close(window)
        check(game.exit_code() == 0, "the close box ends it with exit code 0")


def test_frame_placed_elsewhere():
    """Under a window manager that puts a new window's frame a few pixels off where it was asked
    to go, a window the user moved later stays where the user put it when its frame changes (a
    new theme), fitted to its outer size again."""
    with framing_wm("--nudge", "5") as (manager, _):
        game = Game(placed=framed)
        game.menu("alt+u", "o")
        obje = game.find("Objetivo do Jogo", timeout=10)
        wait_or_fail(lambda: framed(obje), "the Objectives window's real frame")
        frame = wait_until_steady(
            lambda: DESKTOP.outer_rect(obje), "the Objectives window to settle"
        )
        check(frame[2:] == (361, 280), f"the Objectives window's frame is 361 x 280 (is {frame})")
        # As a player moves it, a little later: past the time a frame stands still before the
        # program takes it as placed, whichever way its placing ended.
        time.sleep(SETTLING + 0.5)
        DESKTOP.move_window(obje, 500, 300)
        moved = wait_until_steady(lambda: DESKTOP.outer_rect(obje), "the Objectives window to move")
        manager.send_signal(signal.SIGUSR1)
        wait_or_fail(lambda: framed(obje, (4, 30, 4, 4)), "the Objectives window's new frame")
        frame = wait_until_steady(
            lambda: DESKTOP.outer_rect(obje), "the Objectives window to settle"
        )
        check(
            frame == (*moved[:2], 361, 280),
            f"with a new frame, the Objectives window stays at {moved[:2]}, 361 x 280 "
            f"(is {frame})",
        )
        check(game.quit() == 0, "Sair ends the program with exit code 0")
        game.quiet()


def objectives_size(game):
    """The client size of the Objectives window, opened from the menu and closed again."""
    game.menu("alt+u", "o")
    obje = wait_or_fail(
        lambda: (DESKTOP.find("Objetivo do Jogo", game.pid) or [None])[0],
        "the Objectives window",
        10,
    )
    size = wait_until_steady(lambda: DESKTOP.client_rect(obje)[2:], "the Objectives window's size")
    DESKTOP.close(obje)
    wait_or_fail(lambda: not DESKTOP.find("Objetivo do Jogo", game.pid), "Objectives to close")
    return size


@contextlib.contextmanager
def suspending(*options):
    """The tests' suspending proxy in front of the desktop's compositor (see suspending-proxy):
    the process, and the socket that programs are to connect to."""
    folder = tempfile.TemporaryDirectory()
    socket = os.path.join(folder.name, "suspending")
    proxy = subprocess.Popen(
        [os.path.join(HERE, "suspending-proxy"), *options, socket],
        stdout=subprocess.PIPE,
        text=True,
    )
    try:
        ready = [None]
        reader = threading.Thread(
            target=lambda: ready.__setitem__(0, proxy.stdout.readline()), daemon=True
        )
        reader.start()
        reader.join(10)
        check(ready[0] == "ready\n", "the suspending proxy is ready")
        yield proxy, socket
    finally:
        if proxy.poll() is None:
            proxy.terminate()
            ended(proxy, "the suspending proxy")
        folder.cleanup()


def test_suspended_before_first_frame():
    """A compositor may suspend a window that has yet to show its first frame, at another size
    (mutter does once the window is 3 s old: a slow start). Every window of the game shows all
    the same, at its own size: the main window, the Objectives window and the verdict box."""
    plain = Game()
    sizes = {"main": DESKTOP.client_rect(plain.window)[2:], "Objectives": objectives_size(plain)}
    check(plain.quit() == 0, "unsuspended, Sair ends the program with exit code 0")
    with suspending() as (proxy, socket):
        game = Game(env={"WAYLAND_DISPLAY": socket}, shown_by=proxy.pid)
        shown = {"main": DESKTOP.client_rect(game.window)[2:], "Objectives": objectives_size(game)}
        for window in shown:
            check(
                shown[window] == sizes[window],
                f"suspended first, the {window} window shows "
                f"at its size {sizes[window]} (is {shown[window]})",
            )
        for source, target, levels in SEVEN_MOVES[:-1]:
            game.pour(source, target, levels)
        game.pour(3, 1, None)
        boxes = wait_or_explain(game.others, 10)
        check(boxes is not None, "suspended first, the verdict box shows")
        if boxes:
            DESKTOP.focus(boxes[0])
        DESKTOP.key("Return")
        wait_or_fail(lambda: not game.others(), "the box to close")
        check(game.quit() == 0, "Sair ends the program with exit code 0")
        game.quiet()
        proxy.terminate()
        said = ended(proxy, "the suspending proxy").splitlines()
        if any(line.startswith("xdg-shell ") and int(line.split()[1]) >= 6 for line in said):
            # The main window and the verdict box share a title; their least sizes differ.
            suspended = [
                line.split(" ", 1)[1].rsplit(", least ", 1)[0]
                for line in said
                if line.startswith("suspended ")
            ]
            check(
                sorted(suspended) == ["Dorvanta", "Dorvanta", "Objetivo do Jogo"],
                "the main window, the Objectives window and the verdict box were each "
                f"suspended before their first frame (said {said})",
            )
        else:
            print(f"     the toolkit's xdg-shell has no suspended state (said {said})")


def test_resized_then_suspended():
    """A window the player resized, then closed and opened again, comes back at the player's
    size when the compositor suspends it before its first frame that time."""
    with suspending("--every-showing") as (proxy, socket):
        game = Game(env={"WAYLAND_DISPLAY": socket}, shown_by=proxy.pid)
        game.menu("alt+u", "o")
        obje = game.find("Objetivo do Jogo", timeout=10)
        first = wait_until_steady(
            lambda: DESKTOP.client_rect(obje)[2:], "the Objectives window's size"
        )
        _, _, width, height = DESKTOP.outer_rect(obje)
        DESKTOP.resize_window(obje, width + 60, height + 40)
        # The new size comes once the program has drawn it: on a busy machine, later than the
        # old one takes to look steady.
        wait_or_fail(
            lambda: DESKTOP.client_rect(obje)[2:] != first,
            "the Objectives window to change size",
            10,
        )
        resized = wait_until_steady(
            lambda: DESKTOP.client_rect(obje)[2:], "the Objectives window resized"
        )
        check(
            resized == (first[0] + 60, first[1] + 40),
            f"the player resized the Objectives window from {first} (is {resized})",
        )
        DESKTOP.close(obje)
        wait_or_fail(lambda: not DESKTOP.find("Objetivo do Jogo", game.pid), "Objectives to close")
        DESKTOP.focus(game.window)
        again = objectives_size(game)
        check(
            again == resized,
            f"suspended as it opens again, the Objectives window comes back "
            f"at the player's size {resized} (is {again})",
        )
        check(game.quit() == 0, "Sair ends the program with exit code 0")
        game.quiet()


def requests(game, request):
    """How many times the program made a request (a pattern of its name, interface first), by
    its protocol log; the game must have been started with protocol=True."""
    records.said(game.stderr_path)
    with open(records.protocol_path(game.stderr_path)) as log:
        return len(re.findall(rf"-> {request}\(", log.read()))


def surfaces(game):
    """How many toplevel surfaces the program made."""
    return requests(game, r"xdg_surface[#@]\d+\.get_toplevel")


def kept_out_of_sight(send_away, bring_back):
    """Starts the game with the desktop told to keep its main window out of sight once made
    (send_away(pid), which says on which workspace it is to stay), checks that it stays there,
    the only window, unseen, then has the player bring it into sight (bring_back(window,
    workspace)) and play, and checks that the program made one toplevel surface."""
    folder = tempfile.TemporaryDirectory()
    gate = os.path.join(folder.name, "gate")

    def out_of_sight(game):
        workspace = send_away(game.pid)
        open(gate, "w").close()
        placed = wait_or_fail(lambda: list(DESKTOP.placed(game.pid)), "the main window, unseen")
        # Long enough for the compositor to suspend a window kept out of sight (mutter does at
        # 3 s), and for a program that brings such windows back (a second after they lose
        # their exposure) to have done so.
        time.sleep(6)
        now = list(DESKTOP.placed(game.pid))
        check(
            len(now) == 1 and now == placed and now[0][1:] == ("Dorvanta", workspace, False),
            f"the main window stays on workspace {workspace}, unseen, the only window "
            f"(is {now})",
        )
        bring_back(now[0][0], workspace)

    # The program starts once the desktop's rule for its process is in place.
    wait = 'while [ ! -e "$0" ]; do sleep 0.05; done; exec "$1"'
    game = Game(
        command=["sh", "-c", wait, gate], own_process=True, started=out_of_sight, protocol=True
    )
    folder.cleanup()
    check(game.others() == [], "and is the only one shown when the player brings it")
    game.pour(1, 2, (3, 5, 0))
    check(game.quit() == 0, "Sair ends the program with exit code 0")
    game.quiet()
    made = surfaces(game)
    check(made == 1, f"the main window was shown on one surface (made {made})")


def test_mapped_out_of_sight():
    """A window the compositor maps where nobody sees it (a workspace not on the screen, where a
    user's rule for the game sends it, or the one the player left while the game was starting)
    stays there, on its one surface, until the player goes there: it is the player's to bring
    into sight, not the program's."""
    kept_out_of_sight(
        DESKTOP.leave_on_start, lambda window, workspace: DESKTOP.show_workspace(workspace)
    )


def test_minimised_while_starting():
    """A window minimised before it was ever active stays minimised until the player brings it
    back."""
    kept_out_of_sight(
        DESKTOP.minimise_on_start, lambda window, workspace: DESKTOP.unminimise(window)
    )


def test_close_box_mid_drag():
    game = Game(env={"ASAN_OPTIONS": "detect_leaks=1"})
    DESKTOP.move(*game.at(60, 150))
    DESKTOP.press(1)
    DESKTOP.move(*game.at(170, 140))
    DESKTOP.close(game.window)
    code = game.exit_code()
    DESKTOP.release(1)
    check(code == 0, f"the close box ends a game mid-drag with exit code 0 (is {code})")


def test_closed_with_the_window_standing():
    """On Wayland, where the program ends without the toolkit's teardown, the close request
    ends it with its window as it stands: taken down first, the window's frame callback is
    destroyed while the toolkit's frame thread may be destroying it too (Qt 6.4.2 aborts)."""
    game = Game(protocol=True)
    # A frame just drawn, its callback outstanding, as when a player closes after a move.
    game.pour(1, 2, (3, 5, 0))
    DESKTOP.close(game.window)
    code = game.exit_code()
    check(code == 0, f"the close request ends the program with exit code 0 (is {code})")
    destroyed = requests(game, r"xdg_toplevel[#@]\d+\.destroy")
    check(
        destroyed == 0,
        f"the window goes with the process, not taken down before it "
        f"(toplevels destroyed: {destroyed})",
    )
    game.quiet()


def test_hostile_arguments():
    plain = Game()
    x, y, w, h = DESKTOP.client_rect(plain.window)
    reference = DESKTOP.screen()
    DESKTOP.close(plain.window)
    plain.exit_code()
    trace = os.path.join(OUT, "hostile.strace")
    noise = [f"-{i}x{'y' * (i % 7)}" for i in range(1000)]
    hostile = [
        "-stylesheet",
        "/etc/passwd",
        "-platformpluginpath",
        "/no-such-plugins",
        "-session",
        "s",
        "-platform",
        "bogus",
        *noise,
    ]
    # LeakSanitizer cannot work under strace; the other tests check for leaks.
    game = Game(
        *hostile,
        env={"ASAN_OPTIONS": "detect_leaks=0"},
        command=["strace", "-f", "-e", "trace=open,openat", "-o", trace],
    )
    screen = DESKTOP.screen()
    same = all(
        screen.pixel(x + i, y + j) == reference.pixel(x + i, y + j)
        for j in range(0, h, 3)
        for i in range(0, w, 3)
    )
    check(same, "a hostile command line starts exactly like a plain one")
    DESKTOP.close(game.window)
    check(game.exit_code() == 0, "and ends with exit code 0")
    opened = open(trace).read()
    check(
        "/etc/passwd" not in opened and "/no-such-plugins" not in opened,
        "none of the files named on the command line was opened",
    )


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
    app = wait_or_fail(
        lambda: next(
            (a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == "dorvanta"),
            None,
        ),
        "the program on the accessibility bus",
    )

    def said(name):
        node = accessible(app, name=name)
        return node.description if node is not None else None

    check(said("Garrafa de 8 litros") == "8 litros", "a screen reader reads the full bottle")
    check(
        accessible(app, name="Água da garrafa de 8 litros, 8 litros") is not None, "and its water"
    )
    check(accessible(app, name="Vazia!!!") is not None, "and the amount captions")
    check(accessible(app, name="Jogadas: 0", role="label") is not None, "and the move count")
    game.pour(1, 3, (5, 0, 3))
    wait_or_fail(lambda: said("Garrafa de 3 litros") == "3 litros", "the poured bottle to read 3")
    check(
        accessible(app, name="Água da garrafa de 8 litros, 5 litros") is not None
        and accessible(app, name="Jogadas: 1") is not None,
        "after a pour it reads the new levels and count",
    )
    DESKTOP.move(*game.at(288, 250))
    check(
        wait_or_explain(lambda: accessible(app, name="Aqui tem 3 litros") is not None),
        "and the hover readout",
    )
    for source, target, levels in (
        (3, 2, (5, 3, 0)),
        (1, 3, (2, 3, 3)),
        (3, 2, (2, 5, 1)),
        (2, 1, (7, 0, 1)),
        (3, 2, (7, 1, 0)),
        (1, 3, (4, 1, 3)),
    ):
        game.pour(source, target, levels)
    game.pour(3, 2, None)
    alert = wait_or_fail(lambda: accessible(app, role="alert"), "the verdict box")
    label = accessible(alert, role="label")
    check(label is not None and label.name == "Parabens!!!", "and the verdict")
    DESKTOP.key("Return")
    check(game.quit() == 0, "the program ends normally with the accessibility bus on")


def main():
    tests = [test_whole_game, test_information_windows, test_drags_out_of_sight]
    if DESKTOP.kind == "x11":
        # The close box mid-drag and the hostile command line ask nothing of the desktop; the
        # accessibility bus lives beside the X server.
        tests += [test_close_box_mid_drag, test_hostile_arguments]
        if not DESKTOP.window_manager:
            tests += [
                test_framing_in_steps,
                test_framing_in_steps_at_twice_the_size,
                test_framed_late_at_twice_the_size,
                test_frame_placed_elsewhere,
                test_screen_reader_follows_the_game,
            ]
    if DESKTOP.default_platform == "wayland":
        suspended = [test_suspended_before_first_frame]
        if DESKTOP.name == "gnome":
            # Where the toolkit draws the frame, the form fits its outer size to it.
            suspended.append(test_resized_then_suspended)
        if MEETS_MUTTER_48:
            tests += suspended
        else:
            print(
                "e2e: left out, as no supported release pairs this Qt with mutter 48: "
                + ", ".join(test.__name__ for test in suspended),
                flush=True,
            )
        tests.append(test_closed_with_the_window_standing)
        if DESKTOP.name in ("sway", "gnome"):
            tests.append(test_mapped_out_of_sight)
        if DESKTOP.name == "gnome":
            tests.append(test_minimised_while_starting)
        if not DESKTOP.draws_frames:
            tests.append(test_drawn_close_boxes)
    # Last: some of them end the desktop's display server.
    tests += environments.tests()
    return run(tests)


if __name__ == "__main__":
    sys.exit(main())
