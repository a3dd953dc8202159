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
        check(
            reset,
            f"with Orca {VERSION} running, F2 starts a new game (Orca said "
            f"{quoted(reader.said(since))}; of the keys: {passed})",
        )


def test_title_and_pour_spoken():
    """Orca's command for the window's title says the game's name; a pour is told without being
    asked, each bottle's new amount and the move count once; the status bar command reads the
    count."""
    with orca() as (reader, game):
        since = reader.mark()
        reader.command(*TITLE)
        title = reader.heard(r"\bdorvanta\b", since)
        check(
            title is not None,
            f"Orca {VERSION}'s title command says 'Dorvanta' (said "
            f"{quoted(reader.said(since))})",
        )

        since = reader.mark()
        game.pour(1, 2, (3, 5, 0))
        parts = {
            "the 8-litre bottle's 3 litres": r"garrafa de 8 litros 3 litros",
            "the 5-litre bottle's 5 litres": r"garrafa de 5 litros 5 litros",
            "one move": r"jogadas 1\b",
        }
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
            check(
                times == 1,
                f"after a pour 1>2, Orca {VERSION} tells {what} once, unasked "
                f"(told {times} times; said {quoted(told)})",
            )
        check(
            count is not None,
            f"Orca {VERSION}'s status bar command reads 'Jogadas: 1' (said "
            f"{quoted(reader.said(asked))})",
        )


def test_objectives_read():
    """The Objectives window, opened from the menu, is read as its sentences."""
    with orca() as (reader, game):
        since = reader.mark()
        game.menu("alt+u", "o")
        opened = wait_or_none(lambda: DESKTOP.find("Objetivo do Jogo", game.pid), 10)
        check(
            opened is not None,
            f"with Orca {VERSION} running, Alt+U, O opens the Objectives "
            f"window (Orca said {quoted(reader.said(since))})",
        )
        if not opened:
            # As a player would who hears the item chosen but no window: Return on it.
            DESKTOP.key("Return")
            game.find("Objetivo do Jogo", timeout=10)
        sentence = reader.heard(r"for jogada para outra garrafa", since)
        said = reader.said(since)
        check(
            sentence is not None,
            f"as the Objectives window opens, Orca {VERSION} reads "
            f"'... for jogada para outra garrafa ...' (said {quoted(said)})",
        )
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
        check(
            bool(told()),
            f"with mouse review, Orca {VERSION} tells the empty 3-litre bottle "
            f"and its 0 litres under the pointer (said {quoted(reader.said(since))})",
        )


CAPACITY = {1: 8, 2: 5, 3: 3}


def point_at_water(reader, game, bottle, litres):
    """Moves the pointer onto a bottle's water, and waits for mouse review to tell it: the
    water is then Orca's object of interest, which its commands act on."""
    left, top, height, _ = BOTTLES[bottle]
    rows = game.visible_rows(DESKTOP.screen(), bottle)
    x, y = game.at(left + 46, top + height - rows // 2)
    since = reader.mark()
    named = rf"água da garrafa de {CAPACITY[bottle]} litros"
    for step in range(20):
        DESKTOP.move(x + step % 2, y)
        if reader.heard(named, since, 0.5):
            return
    raise AssertionError(
        f"timed out waiting for mouse review to tell the water of bottle "
        f"{bottle} ({litres} litres); Orca said {quoted(reader.said(since))}"
    )


def navigate(reader, keys, pattern, what):
    """One move of Orca's object navigator (Orca+Ctrl+keys), and what Orca tells of the object
    it moved to, which must match the pattern."""
    since = reader.mark()
    reader.command("ctrl+" + keys)
    return reader.wait_said(pattern, since, what, 10)


def navigate_to_water(reader, bottle):
    """Brings Orca's object navigator to a bottle's water, as a player finds it by ear: up to
    the game's window from wherever the navigator was left, into the board, along its bottles to
    the one wanted and into it. The water is then Orca's object of interest."""
    window = r"^dorvanta frame$"
    anything = rf"{window}|^dorvanta application\b|^tabuleiro\b|garrafa de \d litros"
    told = ""
    for _ in range(4):  # from the water: its bottle, the board, the window
        told = plain(navigate(reader, "Up", anything, "the object above"))
        if re.search(window, told):
            break
        if told.startswith("dorvanta application"):  # the window was where it started
            navigate(reader, "Down", window, "the game's window, below its application")
            break
    else:
        raise AssertionError(f"Orca's object navigator never reached the game's window ({told})")
    navigate(reader, "Down", r"^tabuleiro\b", "the board, first in the window")
    navigate(reader, "Down", r"^garrafa de 8 litros\b", "the 8-litre bottle, first on the board")
    for number in range(2, bottle + 1):
        navigate(
            reader,
            "Right",
            rf"^garrafa de {CAPACITY[number]} litros\b",
            f"the {CAPACITY[number]}-litre bottle, next on the board",
        )
    navigate(
        reader,
        "Down",
        rf"^água da garrafa de {CAPACITY[bottle]} litros\b",
        f"the water of the {CAPACITY[bottle]}-litre bottle, in it",
    )


def pour_by_action(reader, game, source, target, litres):
    """Pours through Orca's list of the water's actions, the water reached with mouse review
    where Orca can review this desktop with the mouse and with Orca's object navigator where it
    cannot: Orca+Shift+A; Down until the target's action is told (Orca 48's menu opens with no
    item chosen, 51's list on its first), Return. Returns the first action told."""
    if DESKTOP.name == MOUSE_REVIEW_DESKTOP:
        point_at_water(reader, game, source, litres)
    else:
        navigate_to_water(reader, source)
    action = rf"despejar na garrafa de {CAPACITY[target]} litros"
    actions = r"despejar na garrafa de \d litros"
    since = reader.mark()
    reader.command(*ACTIONS)
    # Orca 48 tells its menu as it opens, 51 the list's first row.
    told = reader.wait_said(
        rf"{actions}|^menu$",
        since,
        f"the menu or list of the actions of bottle {source}'s water",
        10,
    )
    first = None if plain(told) == "menu" else told
    for _ in range(3):  # the source has two actions: the other one, then the target's
        if first is not None and re.search(action, plain(told)):
            return first
        since = reader.mark()
        DESKTOP.key("Down")
        told = reader.wait_said(actions, since, "the next action, after Down", 10)
        first = first or told
    raise AssertionError(
        f"Orca never told the action {action} in the list of bottle {source}'s "
        f"water (last told {told!r})"
    )


def verdict_heard_and_closed(reader, game, since):
    """After the winning pour: the verdict and the seventh move heard, the box closed by
    Return, the board the focus again."""
    verdict = reader.heard(r"muito bem mas não se empolgue", since)
    check(
        verdict is not None,
        f"after seven pours Orca {VERSION} says the verdict 'MUITO "
        f"BEM!!! (Mas não se empolgue...)' (said {quoted(reader.said(since))})",
    )
    told = reader.heard(r"jogadas 7\b", since)
    check(told is not None, f"and tells the seventh move (said {quoted(reader.said(since))})")
    box = wait_or_none(game.others, 10)
    check(box is not None, "the verdict box shows")
    if box:
        DESKTOP.focus(box[0])
        DESKTOP.key("Return")
        wait_or_none(lambda: not game.others(), 10)
    DESKTOP.focus(game.window)


def new_game_after_verdict(game):
    DESKTOP.key("F2")
    check(
        game.reaches((8, 0, 0)),
        f"with Orca {VERSION} running, F2 after the verdict starts " "a new game",
    )


def test_whole_game_by_actions():
    """A whole game of seven pours, each chosen from Orca's list of the actions of the source
    bottle's water, each told by Orca as the game's window comes back; the verdict heard; F2
    after it starts anew."""
    with orca(mouse_review=DESKTOP.name == MOUSE_REVIEW_DESKTOP) as (reader, game):
        litres = [8, 0, 0]
        for number, (source, target, levels) in enumerate(SEVEN_MOVES, 1):
            first = pour_by_action(reader, game, source, target, litres[source - 1])
            if number == 1:
                names = [text for text in reader.said(0) if re.search(r"despejar", plain(text))]
                check(
                    bool(names),
                    f"Orca {VERSION} lists the water's actions by their names " f"('{first}')",
                )
            since = reader.mark()
            DESKTOP.key("Return")
            if number == len(SEVEN_MOVES):
                break  # the verdict box covers the board
            # As a player goes on once the pour is told and the game's window is back, Orca's
            # own list of actions gone: a command pressed while Orca turns from its window back
            # to the game's goes to neither.
            reader.wait_said(rf"jogadas {number}\b", since, f"the pour {source}>{target}", 15)
            reader.wait_said(r"^dorvanta( frame)?$", since, "the game's window, back", 15)
            game.wait_levels(levels, f"levels {levels} after the action {source}>{target}")
            litres = list(levels)
        verdict_heard_and_closed(reader, game, since)
        check(
            game.reaches(SEVEN_MOVES[-1][2]),
            f"the board shows {SEVEN_MOVES[-1][2]} after the " "last action, the box closed",
        )
        new_game_after_verdict(game)


def test_verdict_heard():
    """A whole game played with the mouse, Orca running: the last pour told with its count, the
    verdict heard as its box opens; F2 after it starts anew."""
    with orca() as (reader, game):
        # As a player who hears each pour told before the next.
        for number, (source, target, levels) in enumerate(SEVEN_MOVES[:-1], 1):
            since = reader.mark()
            game.pour(source, target, levels)
            reader.wait_said(rf"jogadas {number}\b", since, f"the pour {source}>{target}", 15)
        since = reader.mark()
        game.pour(*SEVEN_MOVES[-1][:2], None)
        verdict_heard_and_closed(reader, game, since)
        new_game_after_verdict(game)


def main():
    tests = []
    if DESKTOP.window_manager:
        tests += [test_new_game_key, test_title_and_pour_spoken, test_objectives_read]
        # Orca's list of actions came with 45. It is a window of Orca's own, which only a window
        # manager makes active: Orca 51 asks for the focus with a time of day for the X time.
        if VERSION >= 48:
            tests.append(test_whole_game_by_actions)
        else:  # the game by actions hears the verdict where there is one
            tests.append(test_verdict_heard)
    if DESKTOP.name == MOUSE_REVIEW_DESKTOP:
        tests.append(test_mouse_review)
    if not tests:
        print(f"spoken: nothing of Orca {VERSION}'s to test on {DESKTOP.name}", flush=True)
        return 77
    return run(tests)


if __name__ == "__main__":
    sys.exit(main())
