#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Sharpness on a scaled screen: the game, on the platform it chooses there, read back from a
screenshot in the screen's own pixels. At a whole scale every line of the board keeps its one
colour, at full size; at a fractional one the board is drawn at the screen's scale, never a
bitmap of one pixel per point enlarged by the compositor.

usage: sharp.py DESKTOP BINARY [OUTPUT-DIR [PLATFORM]], on xwayland (sway), gnome-xwayland or
kde-xwayland of on-desktop --scale S (2 or 1.5). PLATFORM (xcb or wayland) names the platform
instead of letting the game choose, to measure what the other choice would show: there the checks
say how it looks, and may fail."""

import sys

from desktops import wait_until_steady
from play import CLIENT_H, CLIENT_W, DESKTOP, OUT, Game, check, run

# The platform the game should choose, by desktop and scale: where the compositor would enlarge
# an X11 window (sway and KWin always; mutter when it lays out the desktop in logical pixels, as
# it must for a fractional scale), native Wayland; where it shows X11 windows pixel for pixel
# (mutter at a whole scale, whose settings daemon tells X11 programs the scale), X11.
PLATFORMS = {
    ("xwayland", 2): "wayland",
    ("xwayland", 1.5): "wayland",
    ("kde-xwayland", 2): "wayland",
    ("kde-xwayland", 1.5): "wayland",
    ("gnome-xwayland", 2): "xcb",
    ("gnome-xwayland", 1.5): "wayland",
}
FACE, SHADOW, BLACK, WHITE, BLUE = "c0c0c0", "808080", "000000", "ffffff", "0000ff"
# Squares of 12 by 12 points of the client area, and the colours each holds when drawn crisp:
# the water's top-left corner in its bevelled bottle, the water's left edge, and an empty
# bottle's left bevel.
CROPS = {
    "the water's corner": ((10, 52), {FACE, SHADOW, BLACK, BLUE}),
    "the water's left edge": ((10, 144), {FACE, SHADOW, BLACK, BLUE}),
    "an empty bottle's bevel": ((124, 240), {FACE, SHADOW, BLACK, WHITE}),
}
# At a fractional scale no line can be one solid colour: a line of one point is 1.5 pixels wide.
# Drawn at the screen's scale, its middle pixel keeps the line's colour (the bevels' black line);
# in a bitmap of one pixel per point enlarged by the compositor, every pixel of it is blended
# with its neighbours (0c0c0c, 161616, 424242 where the line should be black).


def test_sharp_at_scale():
    scale = DESKTOP.scale
    named = sys.argv[4] if len(sys.argv) > 4 else None
    game = Game(env={"QT_QPA_PLATFORM": named} if named else None, stderr_name="sharp", board=False)
    window = game.window
    DESKTOP.focus(window)
    expected = named or PLATFORMS[(DESKTOP.name, scale)]
    shown = DESKTOP.platform(window)
    check(shown == expected, f"at scale {scale} the game runs on {expected} (is {shown})")
    x, y, w, h = wait_until_steady(lambda: DESKTOP.client_rect(window), "the main window to settle")
    DESKTOP.park()
    screen = DESKTOP.screen()
    # Windows lie in the desktop's layout units, the screenshot in the screen's pixels.
    units = screen.width / DESKTOP.layout_width()
    width = w * units
    check(
        abs(width - CLIENT_W * scale) <= 2,
        f"the game is drawn at full size, {CLIENT_W * scale:.0f} pixels wide (is {width:.0f})",
    )
    # The client area lies below the menu bar, at the bottom of the window's.
    left, top = x * units, (y + h) * units - CLIENT_H * scale
    screen.save(
        f"{OUT}/sharp-{scale}.png",
        (round(left), round(top), round(CLIENT_W * scale), round(CLIENT_H * scale)),
    )
    side = round(12 * scale)
    for what, ((cx, cy), crisp) in CROPS.items():
        at = (round(left + cx * scale), round(top + cy * scale))
        colours = {
            bytes(screen.pixel(at[0] + i, at[1] + j)).hex()
            for j in range(side)
            for i in range(side)
        }
        screen.save(f"{OUT}/sharp-{scale}-{what.split()[-1]}.png", (*at, side, side))
        if scale == int(scale):
            check(
                colours == crisp,
                f"{what}: every line one solid colour "
                f"({len(colours)} colours: {sorted(colours)[:8]})",
            )
        else:
            check(
                BLACK in colours,
                f"{what}: drawn at the screen's scale, its black line kept "
                f"black, not enlarged ({len(colours)} colours: {sorted(colours)[:8]})",
            )
    DESKTOP.close(window)
    check(game.exit_code() == 0, "the close box ends the game normally")
    game.quiet()


if __name__ == "__main__":
    sys.exit(run([test_sharp_at_scale]))
