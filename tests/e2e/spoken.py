#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game played with the real screen reader, Orca, running, checked on what Orca says: the
window's title, each pour, the move count, the Objectives, what the pointer is on, and a whole
game played through Orca's list of the water's actions; and that the game's own keys still
work while Orca listens to the keyboard.

usage, on a desktop of on-desktop's: spoken.py DESKTOP BINARY [OUTPUT-DIR], DESKTOP being x11
(mouse review, which Orca 51 cannot do under a window manager that reparents) or openbox (the
rest)."""

import contextlib
import itertools
import os
import re
import shutil
import sys

from desktops import wait_or_none
from play import BOTTLES, DESKTOP, OUT, SEVEN_MOVES, Game, check, run
from screen_reader import ScreenReader, orca_version, plain

SESSIONS = itertools.count()
VERSION = orca_version()
# Orca's commands on the desktop layout, the same in 43, 48 and 51: (keys, presses) with the
# Orca modifier.
TITLE = ("KP_Enter", 1)
STATUS_BAR = ("KP_Enter", 2)
ACTIONS = ("shift+a", 1)
# Mouse review finds the window under the pointer through the window manager's list of windows
# up to Orca 48, and from Orca 51 by the X client that made the top-level window there, which
# under a reparenting window manager is the window manager's frame: the desktop it can work on.
MOUSE_REVIEW_DESKTOP = "openbox" if VERSION < 51 else "Xvfb"


@contextlib.contextmanager
def orca(**options):
    """Orca running, in a folder of its own for the test (its log stays there), and then the
    game: a Qt 6.4 program started before accessibility is on never appears to Orca."""
    folder = os.path.join(OUT, f"orca-{next(SESSIONS)}")
    shutil.rmtree(folder, ignore_errors=True)  # a run before this one's
    reader = ScreenReader(DESKTOP, folder, **options)
    try:
        since = reader.mark()
        game = Game()
        # Orca has seen the game once it speaks of its window, as it turns active.
        reader.wait_said(r"dorvanta", since, "the game's window as it turns active", 30)
        yield reader, game
    finally:
        reader.end()
        print(f"     Orca {VERSION}'s log: {folder}/orca.log", flush=True)


def quoted(texts):
    return "; ".join(repr(text) for text in texts) or "nothing"


def test_new_game_key():
    """F2 starts a new game with Orca running, which sees every key first and passes on those
    that are not its own."""
    with orca() as (reader, game):
        game.pour(1, 2, (3, 5, 0))
        since = reader.mark()
        DESKTOP.key("F2")
        reset = game.reaches((8, 0, 0))
        passed = [line.strip() for line in reader.log_since(since, r"CONSUME:")]
        check(reset, f"with Orca {VERSION} running, F2 starts a new game (Orca said "
              f"{quoted(reader.said(since))}; of the keys: {passed})")


def test_title_and_pour_spoken():
    """Orca's command for the window's title says the game's name; a pour is told without being
    asked, each bottle's new amount and the move count once; the status bar command reads the
    count."""
    with orca() as (reader, game):
        since = reader.mark()
        reader.command(*TITLE)
        title = reader.heard(r"\bdorvanta\b", since)
        check(title is not None, f"Orca {VERSION}'s title command says 'Dorvanta' (said "
              f"{quoted(reader.said(since))})")

        since = reader.mark()
        game.pour(1, 2, (3, 5, 0))
        parts = {"the 8-litre bottle's 3 litres": r"garrafa de 8 litros 3 litros",
                 "the 5-litre bottle's 5 litres": r"garrafa de 5 litros 5 litros",
                 "one move": r"jogadas 1\b"}
        wait_or_none(lambda: all(reader.heard(p, since, 0) for p in parts.values()), 15)
        # The status bar's answer comes after whatever the pour made Orca say: what came
        # before it is what the pour was told with.
        asked = reader.mark()
        reader.command(*STATUS_BAR)
        count = reader.heard(r"jogadas 1\b", asked)
        answer = next((i for i, text in reader.spoken if i >= asked and text == count), asked)
        told = [text for index, text in reader.spoken if since <= index < answer]
        for what, pattern in parts.items():
            times = sum(len(re.findall(pattern, plain(text))) for text in told)
            check(times == 1, f"after a pour 1>2, Orca {VERSION} tells {what} once, unasked "
                  f"(told {times} times; said {quoted(told)})")
        check(count is not None, f"Orca {VERSION}'s status bar command reads 'Jogadas: 1' (said "
              f"{quoted(reader.said(asked))})")


def test_objectives_read():
    """The Objectives window, opened from the menu, is read as its sentences."""
    with orca() as (reader, game):
        since = reader.mark()
        game.menu("alt+u", "o")
        opened = wait_or_none(lambda: DESKTOP.find("Objetivo do Jogo", game.pid), 10)
        check(opened is not None, f"with Orca {VERSION} running, Alt+U, O opens the Objectives "
              f"window (Orca said {quoted(reader.said(since))})")
        if not opened:
            # As a player would who hears the item chosen but no window: Return on it.
            DESKTOP.key("Return")
            game.find("Objetivo do Jogo", timeout=10)
        sentence = reader.heard(r"for jogada para outra garrafa", since)
        said = reader.said(since)
        check(sentence is not None, f"as the Objectives window opens, Orca {VERSION} reads "
              f"'... for jogada para outra garrafa ...' (said {quoted(said)})")
        broken = [text for text in said if re.search(r"joga-", text, re.IGNORECASE)]
        check(not broken, f"and no word broken at a line's end ('joga-') (said {quoted(broken)})")


def test_mouse_review():
    """With mouse review on, the pointer on the empty 3-litre bottle is told with its litres."""
    with orca(mouse_review=True) as (reader, game):
        left, top, height, _ = BOTTLES[3]
        since = reader.mark()
        DESKTOP.move(*game.at(left + 46, top + height // 2))
        x, y = game.at(left + 46, top + height // 2)
        pattern = r"garrafa de 3 litros (\w+ ){0,4}?0 litros"

        def told():
            return re.search(pattern, " ".join(plain(text) for text in reader.said(since)))
        # The pointer moved a pixel aside and back now and then, should a motion be missed.
        for step in range(20):
            DESKTOP.move(x + step % 2, y)
            if wait_or_none(told, 0.5):
                break
        check(bool(told()), f"with mouse review, Orca {VERSION} tells the empty 3-litre bottle "
              f"and its 0 litres under the pointer (said {quoted(reader.said(since))})")


def point_at_water(reader, game, bottle, litres):
    """Moves the pointer onto a bottle's water, and waits for mouse review to tell it: the
    water is then Orca's object of interest, which its commands act on."""
    left, top, height, _ = BOTTLES[bottle]
    rows = game.visible_rows(DESKTOP.screen(), bottle)
    x, y = game.at(left + 46, top + height - rows // 2)
    since = reader.mark()
    named = rf"água da garrafa de {(8, 5, 3)[bottle - 1]} litros"
    for step in range(20):
        DESKTOP.move(x + step % 2, y)
        if reader.heard(named, since, 0.5):
            return
    raise AssertionError(f"timed out waiting for mouse review to tell the water of bottle "
                         f"{bottle} ({litres} litres); Orca said {quoted(reader.said(since))}")


def pour_by_action(reader, game, source, target, litres):
    """Pours through Orca's list of the water's actions: Orca+Shift+A, Down until the target's
    action is spoken, Return."""
    point_at_water(reader, game, source, litres)
    since = reader.mark()
    reader.command(*ACTIONS)
    action = rf"despejar na garrafa de {(8, 5, 3)[target - 1]} litros"
    others = [rf"despejar na garrafa de {(8, 5, 3)[b - 1]} litros" for b in (1, 2, 3)
              if b not in (source, target)]
    first = reader.wait_said("|".join([action, *others]), since,
                             f"the actions of bottle {source}'s water", 10)
    if not re.search(action, plain(first)):
        since = reader.mark()
        DESKTOP.key("Down")
        reader.wait_said(action, since, f"the action of pouring into bottle {target}", 10)
    return first


def test_whole_game_by_actions():
    """A whole game of seven pours, each chosen from Orca's list of the actions of the source
    bottle's water, reached with mouse review; the verdict heard; F2 after it starts anew."""
    with orca(mouse_review=True) as (reader, game):
        litres = [8, 0, 0]
        for number, (source, target, levels) in enumerate(SEVEN_MOVES, 1):
            first = pour_by_action(reader, game, source, target, litres[source - 1])
            if number == 1:
                names = [text for text in reader.said(0) if re.search(r"despejar", plain(text))]
                check(bool(names), f"Orca {VERSION} lists the water's actions by their names "
                      f"('{first}')")
            since = reader.mark()
            DESKTOP.key("Return")
            game.wait_levels(levels, f"levels {levels} after the action {source}>{target}")
            litres = list(levels)
        verdict = reader.heard(r"muito bem mas não se empolgue", since)
        check(verdict is not None, f"after seven pours Orca {VERSION} says the verdict 'MUITO "
              f"BEM!!! (Mas não se empolgue...)' (said {quoted(reader.said(since))})")
        box = wait_or_none(game.others, 10)
        check(box is not None, "the verdict box shows")
        if box:
            DESKTOP.focus(box[0])
            DESKTOP.key("Return")
            wait_or_none(lambda: not game.others(), 10)
        DESKTOP.focus(game.window)
        DESKTOP.key("F2")
        check(game.reaches((8, 0, 0)), f"with Orca {VERSION} running, F2 after the verdict "
              "starts a new game")


def main():
    tests = []
    if DESKTOP.window_manager:
        tests += [test_new_game_key, test_title_and_pour_spoken, test_objectives_read]
    if DESKTOP.name == MOUSE_REVIEW_DESKTOP:
        tests.append(test_mouse_review)
        if VERSION >= 48:  # Orca's list of actions came with 45
            tests.append(test_whole_game_by_actions)
    if not tests:
        print(f"spoken: nothing of Orca {VERSION}'s to test on {DESKTOP.name}", flush=True)
        return 77
    return run(tests)


if __name__ == "__main__":
    sys.exit(main())
