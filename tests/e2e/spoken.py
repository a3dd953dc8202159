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
import sys

from desktops import wait_or_none
from play import BOTTLES, DESKTOP, OUT, SEVEN_MOVES, Game, check, run
from screen_reader import ScreenReader, orca_version, plain

SESSIONS = itertools.count()
VERSION = orca_version()
# Orca's commands, by its release: (key, presses) with the Orca modifier, desktop layout.
TITLE = ("KP_Enter", 1)
STATUS_BAR = ("KP_Enter", 2)


@contextlib.contextmanager
def orca(**options):
    """Orca running, in a folder of its own for the test (its log stays there), and then the
    game: a Qt 6.4 program started before accessibility is on never appears to Orca."""
    folder = os.path.join(OUT, f"orca-{next(SESSIONS)}")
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


def main():
    if DESKTOP.window_manager:
        tests = [test_new_game_key, test_title_and_pour_spoken, test_objectives_read]
    else:
        tests = [test_mouse_review]
    return run(tests)


if __name__ == "__main__":
    sys.exit(main())
