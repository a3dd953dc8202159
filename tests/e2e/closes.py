# SPDX-License-Identifier: MIT
"""Closes the game's windows again and again, as a player closes them, and tells how each close
ended: the window gone and the game going on, or the program ended (a signal, an exit status, what
it said on standard error), after which a new game starts.

usage, on a desktop of on-desktop's:
  closes.py DESKTOP BINARY OUTPUT-DIR WHAT COUNT [WAYS]
WHAT: box (a seven-move game, and the verdict box closed by Return or by the compositor's close by
turns, then F2) or info (the Objectives and About windows, each closed by Return, a click on
Voltar or the compositor's close by turns; each window's close counts). WAYS: the ways taken by
turns, comma-separated, of return, close and (info) click; all of them unless told. The
environment is passed on as it is, so QT_QPA_PLATFORM may name a platform."""

import collections
import os
import signal
import sys
import time

import play
from desktops import wait_or_none
from play import DESKTOP, SEVEN_MOVES, Game

WINDOWS = {"Objetivo do Jogo": (112, 224, 113, 25), "Sobre o Dorvanta": (288, 160, 73, 25)}
MENU_KEY = {"Objetivo do Jogo": "o", "Sobre o Dorvanta": "d"}


class Ended(Exception):
    """The program ended while it was played."""


def alive(game, what, condition, timeout=10.0):
    """Waits for the condition while the program lives; a program that ended raises Ended."""
    value = wait_or_none(lambda: game.process.poll() is not None or condition(), timeout)
    if game.process.poll() is not None:
        raise Ended()
    if not value:
        raise AssertionError("timed out waiting for " + what)
    return value


def close(game, window, way, button=None):
    if way == "close":
        DESKTOP.close(window)
    elif way == "return":
        DESKTOP.focus(window)
        DESKTOP.key("Return")
    else:
        x, y, _, _ = DESKTOP.client_rect(window)
        left, top, width, height = button
        DESKTOP.move(x + left + width // 2, y + top + height // 2)
        DESKTOP.press(1)
        DESKTOP.release(1)


def close_box(game, way):
    for source, target, levels in SEVEN_MOVES[:-1]:
        game.pour(source, target, levels)
    game.pour(3, 1, None)
    box = alive(game, "the verdict box", game.others)[0]
    close(game, box, way)
    alive(game, "the box to close", lambda: not game.others())
    DESKTOP.focus(game.window)
    DESKTOP.key("F2")
    game.wait_levels((8, 0, 0), "F2 to start a new game")
    return 1


def close_info(game, ways):
    for title, way in zip(WINDOWS, ways):
        DESKTOP.focus(game.window)
        game.menu("alt+u", MENU_KEY[title])
        window = alive(game, title, lambda: (DESKTOP.find(title, game.pid) or [None])[0])
        # Where the compositor has put it, for a click on Voltar.
        play.wait_until_steady(lambda: DESKTOP.client_rect(window), f"{title} to settle")
        close(game, window, way, WINDOWS[title])
        alive(game, f"{title} to close", lambda: not DESKTOP.find(title, game.pid))
    return len(WINDOWS)


def ended(game):
    """How the program ended, and the line of standard error that says why."""
    status = game.process.wait(timeout=10)
    said = game.stderr().strip().splitlines()
    why = next(
        (
            line
            for line in said
            if "Assertion" in line
            or "Sanitizer" in line
            or "QMutex" in line
            or "QWaitCondition" in line
        ),
        said[0] if said else "",
    )
    return (signal.Signals(-status).name if status < 0 else f"exit {status}"), why


def main():
    what, count = sys.argv[4], int(sys.argv[5])
    if what not in ("box", "info"):
        sys.exit(f"closes: nothing to close named {what}")
    ways = ["return", "close"] if what == "box" else ["return", "click", "close"]
    if len(sys.argv) > 6:
        if not set(sys.argv[6].split(",")) <= set(ways):
            sys.exit(f"closes: {what} is not closed by {sys.argv[6]}")
        ways = sys.argv[6].split(",")
    outcomes = collections.Counter()
    closed = failed = turn = 0
    started = time.monotonic()
    game = None
    while closed < count:
        game = game or Game()
        try:
            if what == "box":
                closed += close_box(game, ways[turn % len(ways)])
            else:
                closed += close_info(game, [ways[turn % len(ways)], ways[(turn + 1) % len(ways)]])
            turn += 1
            outcomes["closed"] = closed
        except Ended:
            kind, why = ended(game)
            failed += 1
            outcomes[kind] += 1
            print(f"closes: after {closed} closes the program ended: {kind}: {why}", flush=True)
            game = None
    said = game.stderr() if game else ""
    code = game.quit() if game else 0
    if code != 0 or said:
        failed += 1
        print(f"closes: the last game ended with exit code {code}, said: {said[:300]}")
    summary = ", ".join(f"{k}: {n}" for k, n in sorted(outcomes.items()))
    print(
        f"closes: {what} on {DESKTOP.name}, {closed} closes in "
        f"{time.monotonic() - started:.0f} s: {summary}",
        flush=True,
    )
    print(f"closes: {closed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        play.end_started()
