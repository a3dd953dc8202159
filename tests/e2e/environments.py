# SPDX-License-Identifier: MIT
"""The game wherever a player may start it: outside a desktop session, with the variables a
session may or may not set, on a screen its windows do not fit, and with the display server
going away mid-game. One table; each row gives the environment, the desktops it is tried on,
the exit status and standard error expected and, where the game plays, what the screen shows."""

import os
import re
import signal
import subprocess
from dataclasses import dataclass, field

import records
from desktops import wait_until_steady, wait_or_fail
from play import (
    BINARY,
    DESKTOP,
    DESKTOP_NAME,
    DISPLAY_GONE,
    OUT,
    SEVEN_MOVES,
    Game,
    check,
    game_environment,
    stderr_path,
)

ALONE = ("x11", "sway")  # one desktop of each kind, for what asks nothing of the desktop
EVERYWHERE = ("x11", "openbox", "sway", "xwayland")
NO_WINDOW_SYSTEM = "dorvanta: no window system could be reached ({})"
# Qt 6.8 may say it from its reading thread, in other words.
WAYLAND_BROKE = (
    r"The Wayland connection broke( during blocking read event)?\. "
    r"Did the Wayland compositor die\?"
)
# Mounts HOME read-only for the program alone, in a mount namespace of its own.
READ_ONLY_HOME = [
    "unshare",
    "-m",
    "sh",
    "-c",
    'mount --bind -o ro "$HOME" "$HOME" && exec "$@"',
    "sh",
]


@dataclass
class Row:
    what: str
    desktops: tuple
    env: dict = field(default_factory=dict)
    unset: tuple = ()
    status: int = 0
    stderr: str = ""  # a regular expression for the whole of it
    # Where it plays: "board" (as a plain start shows it), "about" (the board and the About
    # window's accented text), "wayland" (the board, on native Wayland), "on screen" (the main
    # window within the screen, at a scale it does not fit at).
    shows: str = None
    command: list = None
    # Where the display server goes away: "mid-drag" or "mid-box".
    dies: str = None


ROWS = [
    Row(
        "a DISPLAY with no X server behind it",
        ALONE[:1],
        env={"DISPLAY": ":97"},
        unset=("WAYLAND_DISPLAY",),
        status=1,
        stderr=re.escape(NO_WINDOW_SYSTEM.format('DISPLAY=":97", WAYLAND_DISPLAY unset')),
    ),
    Row(
        "neither DISPLAY nor WAYLAND_DISPLAY (a text console, ssh without X)",
        ALONE,
        unset=("DISPLAY", "WAYLAND_DISPLAY"),
        status=1,
        stderr=re.escape(NO_WINDOW_SYSTEM.format("DISPLAY unset, WAYLAND_DISPLAY unset")),
    ),
    Row(
        "QT_QPA_PLATFORM naming a platform that cannot start",
        ALONE[:1],
        env={"QT_QPA_PLATFORM": "bogus"},
        unset=("WAYLAND_DISPLAY",),
        status=1,
        stderr=re.escape(
            NO_WINDOW_SYSTEM.format(
                f'QT_QPA_PLATFORM="bogus", DISPLAY="{os.environ.get("DISPLAY")}", '
                "WAYLAND_DISPLAY unset"
            )
        ),
    ),
    Row(
        "a DISPLAY with no X server beside a live compositor",
        ("sway",),
        env={"DISPLAY": ":97"},
        shows="wayland",
    ),
    Row(
        "QT_QPA_PLATFORM=wayland where X11 is served too",
        ("xwayland",),
        env={"QT_QPA_PLATFORM": "wayland"},
        shows="wayland",
    ),
    Row(
        "XDG_RUNTIME_DIR unset (a start through su)",
        ALONE,
        unset=("XDG_RUNTIME_DIR",),
        shows="board",
    ),
    Row("LANG=C", ALONE, env={"LANG": "C"}, unset=("LC_ALL", "LC_CTYPE"), shows="about"),
    Row("LANG=POSIX", ALONE, env={"LANG": "POSIX"}, unset=("LC_ALL", "LC_CTYPE"), shows="about"),
    Row("no session bus", ALONE, unset=("DBUS_SESSION_BUS_ADDRESS",), shows="board"),
    Row("HOME unset", ALONE, unset=("HOME",), shows="board"),
    Row(
        "HOME read-only",
        ALONE,
        env={"HOME": os.path.join(OUT, "home")},
        command=READ_ONLY_HOME,
        shows="board",
    ),
    Row(
        "a desktop theme and a style named",
        ALONE,
        env={"QT_QPA_PLATFORMTHEME": "gtk3", "QT_STYLE_OVERRIDE": "Fusion"},
        shows="about",
    ),
    Row(
        "twice the size, too large for where it is designed",
        ("x11", "openbox"),
        env={"QT_SCALE_FACTOR": "2"},
        shows="on screen",
    ),
    Row(
        "three times the size, larger than the screen",
        ("x11", "openbox"),
        env={"QT_SCALE_FACTOR": "3"},
        shows="on screen",
    ),
    # Last on each desktop: the display server does not come back.
    Row(
        "the X server dies mid-drag",
        ("x11",),
        env={"ASAN_OPTIONS": "detect_leaks=0"},
        status=1,
        stderr=r"The X11 connection broke \(error \d+\)\. Did the X11 server die\?",
        dies="mid-drag",
    ),
    Row("the compositor dies mid-drag", ("sway",), status=1, stderr=WAYLAND_BROKE, dies="mid-drag"),
    Row(
        "the compositor dies with the verdict box open",
        ("xwayland",),
        env={"QT_QPA_PLATFORM": "wayland"},
        status=1,
        stderr=WAYLAND_BROKE,
        dies="mid-box",
    ),
]

# What a plain start shows: the board, and the About window.
reference = {}


def about_pixels(game):
    game.menu("alt+u", "d")
    about = game.find("Sobre o Dorvanta", timeout=10)
    DESKTOP.focus(about)
    wait_until_steady(lambda: DESKTOP.client_rect(about), "the About window to settle")
    DESKTOP.park()
    pixels = game.client_pixels(about)
    DESKTOP.key("Return")
    wait_or_fail(lambda: not DESKTOP.find("Sobre o Dorvanta", game.pid), "About to close")
    return pixels


def plain_start():
    if not reference:
        game = Game()
        reference["board"] = game.client_pixels()
        reference["about"] = about_pixels(game)
        game.quit()
    return reference


def stderr_as_expected(row, said):
    check(
        re.fullmatch(row.stderr, said) is not None,
        f"{row.what}: standard error as expected (said: {said[:300]!r})",
    )


def fails(row):
    """A start that cannot play: the exit status and standard error only, no window."""
    path = stderr_path()
    with open(path, "wb") as stderr:
        done = subprocess.run(
            [*(row.command or []), BINARY],
            env=game_environment(row.env, row.unset),
            stderr=stderr,
            timeout=30,
        )
    check(
        done.returncode == row.status,
        f"{row.what}: exit status {row.status} " f"(is {done.returncode})",
    )
    stderr_as_expected(row, records.said(path)[0])


def plays(row):
    expected = plain_start() if row.shows in ("board", "about", "wayland") else None
    if row.command:
        os.makedirs(row.env.get("HOME", OUT), exist_ok=True)
    game = Game(env=row.env, unset=row.unset, command=row.command, own_process=True)
    if expected:
        check(game.client_pixels() == expected["board"], f"{row.what}: the board as designed")
    if row.shows == "wayland":
        check(DESKTOP.platform(game.window) == "wayland", f"{row.what}: on native Wayland")
        # As light as a plain start there, however Wayland was come to.
        mesa = game.mesa_loaded()
        check(not mesa, f"{row.what}: no EGL, Mesa or LLVM (has {mesa})")
    if row.shows == "about":
        check(
            about_pixels(game) == expected["about"],
            f"{row.what}: the About window's text as designed",
        )
    check(game.quit() == row.status, f"{row.what}: exit status {row.status}")
    stderr_as_expected(row, game.stderr())


def stays_on_screen(row):
    """At a scale the designed place does not fit at: the frame is moved the least needed to lie
    on the screen, or, larger than the screen, to its top-left corner."""
    game = Game(env=row.env, unset=row.unset, board=False)
    window = game.window
    x, y, w, h = wait_until_steady(lambda: DESKTOP.outer_rect(window), "the main window to settle")
    screen = DESKTOP.screen()
    width, height = screen.width, screen.height
    scale = int(row.env["QT_SCALE_FACTOR"])
    # Positions are whole logical pixels: a frame of odd device pixels may stop one short.
    if w > width or h > height:
        placed = (x, y) == (0, 0)
    else:
        placed = (
            0 <= x
            and x + w <= width
            and 0 <= y
            and y + h <= height
            and (x == 207 * scale or x + w >= width - scale)
            and (y == 110 * scale or y + h >= height - scale)
        )
    check(
        placed,
        f"{row.what}: the main window's frame {w}x{h} at {x},{y} on a " f"{width}x{height} screen",
    )
    DESKTOP.close(window)
    check(game.exit_code() == 0, f"{row.what}: the close box ends it with exit code 0")


def display_dies(row):
    game = Game(env=row.env, unset=row.unset)
    if row.dies == "mid-box":
        for source, target, levels in SEVEN_MOVES[:-1]:
            game.pour(source, target, levels)
        game.pour(3, 1, None)
        wait_or_fail(game.others, "the verdict box")
    else:
        game.grab_water(1)
        DESKTOP.move(*game.at(170, 140))
    DISPLAY_GONE.append(row.what)
    os.kill(int(os.environ["DORVANTA_DISPLAY_SERVER"]), signal.SIGKILL)
    code = game.exit_code()
    check(code == row.status, f"{row.what}: exit status {row.status} (is {code}), no abort")
    stderr_as_expected(row, game.stderr())


def tests():
    """One test a row, for the rows of this desktop."""

    def test(row):
        run = (
            display_dies
            if row.dies
            else (stays_on_screen if row.shows == "on screen" else plays if row.shows else fails)
        )
        named = lambda: run(row)  # noqa: E731
        named.__name__ = "environment: " + row.what
        return named

    return [test(row) for row in ROWS if DESKTOP_NAME in row.desktops]
