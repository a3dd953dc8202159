# SPDX-License-Identifier: MIT
"""What GNOME Shell's and KWin's Wayland sessions share as desktops of the end-to-end tests
(gnome.py, kde.py), behind the interface of desktops.py: windows reported as records, input in
Linux input codes."""

import os
import re
import time

from gi.repository import Gio, GLib

import rfb
from desktops import wait_or_none
from ocr import read_line

EVDEV_BUTTONS = {1: 272, 2: 274, 3: 273}
EVDEV_KEYS = {
    "F2": 60,
    "F10": 68,
    "Return": 28,
    "alt": 56,
    "Alt": 56,
    "shift": 42,
    "space": 57,
    **{
        letter: code
        for row, first in (("qwertyuiop", 16), ("asdfghjkl", 30), ("zxcvbnm", 44))
        for code, letter in enumerate(row, first)
    },
}


def ppm_screen(ppm):
    """A Screen from a binary PPM with a maximum of 255, as ImageMagick writes one: three
    numbers after the magic, then one white-space byte, then the pixels."""
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
    width, height = int(header[1]), int(header[2])
    return rfb.Screen(
        width, height, bytearray(ppm[header.end() : header.end() + width * height * 3])
    )


class Compositor:
    """A Wayland desktop that reports its windows as records (id, title, pid, frame, client,
    visible) and takes Linux input codes."""

    kind = "wayland"

    def __init__(self, name):
        self.name = name
        # Under Xwayland the program places its windows, and the desktop honours that.
        self.places_windows = "xwayland" in name
        # Where the session serves X11 too, the game chooses it on an unscaled screen.
        self.default_platform = "xcb" if "xwayland" in name else "wayland"
        self.scale = float(os.environ.get("DORVANTA_DESKTOP_SCALE", "1"))
        self.run = os.environ["DORVANTA_DESKTOP_RUN"]
        self.bus = Gio.DBusConnection.new_for_address_sync(
            os.environ["DORVANTA_DESKTOP_BUS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None,
            None,
        )

    def call(self, name, path, interface, method, signature=None, *args, fds=None):
        parameters = GLib.Variant(f"({signature})", args) if signature else None
        if fds is None:
            return self.bus.call_sync(
                name, path, interface, method, parameters, None, Gio.DBusCallFlags.NONE, -1, None
            ).unpack()
        reply, _ = self.bus.call_with_unix_fd_list_sync(
            name, path, interface, method, parameters, None, Gio.DBusCallFlags.NONE, -1, fds, None
        )
        return reply.unpack()

    def _window(self, window):
        return next((w for w in self.windows() if w["id"] == window), None)

    def find(self, title, pid=None):
        return [
            w["id"]
            for w in self.windows()
            if w["title"] == title and (pid is None or w["pid"] == pid) and w["visible"]
        ]

    def titles(self, window):
        return {self._window(window)["title"]}

    def platform(self, window):
        return "xcb" if self._window(window)["x11"] else "wayland"

    def client_rect(self, window):
        return tuple(self._window(window)["client"])

    def outer_rect(self, window):
        return tuple(self._window(window)["frame"])

    def title_bar(self, window):
        """The caption the window's title bar shows, read from the screen; the screen and the
        title bar's box are kept for a failure to save."""
        fx, fy, fw, _ = self.outer_rect(window)
        cy = self.client_rect(window)[1]
        if cy - fy < 10:
            return None
        self.last_title_bar = (self.screen(), (fx, fy, fw, cy - fy))
        return read_line(*self.last_title_bar)

    def move(self, x, y):
        # As a hand would, from a pixel away (see Sway.move).
        self.pointer(x + 1, y)
        time.sleep(0.03)
        self.pointer(x, y)
        time.sleep(0.03)

    def press(self, button=1):
        self.button(EVDEV_BUTTONS[button], True)
        time.sleep(0.02)

    def release(self, button=1):
        self.button(EVDEV_BUTTONS[button], False)
        time.sleep(0.02)

    def key(self, combo):
        # Held a fifth of a second, as a hand taps (see key_until).
        self.key_until(combo, lambda: False, 0.2)

    def key_until(self, combo, condition, timeout):
        """Presses the keys and holds them until the condition holds, or for the timeout, as a
        hand holds a key while looking: mutter 48 lets a menu open on a key's serial only while
        that key is down (or is the last one released), so a key released before the program
        has asked would take the menu with it, and a sanitizer build's first menu, on a busy
        machine, can take longer than a tap. Whether the condition came to hold."""
        codes = [EVDEV_KEYS[name] for name in combo.split("+")]
        for code in codes:
            self.keycode(code, True)
        try:
            return wait_or_none(condition, timeout) is not None
        finally:
            for code in reversed(codes):
                self.keycode(code, False)
            time.sleep(0.05)

    def park(self):
        self.move(1023, 767)
