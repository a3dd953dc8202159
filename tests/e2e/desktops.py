# SPDX-License-Identifier: MIT
"""The desktops the end-to-end tests run on, behind one small interface: real pointer and key
input, screenshots, and each window's titles and geometry as the window system knows them.

X11: an X server, bare or with a window manager; input through XTEST (xdotool), windows read
with Xlib, screenshots with ImageMagick. Wayland: a sway compositor; input and screenshots
through its VNC server (wayvnc), windows read from sway's tree. GNOME Shell and KWin are in
gnome.py and kde.py."""

import json
import os
import subprocess
import time

from Xlib import X, XK, display as xdisplay
from Xlib.error import XError
from Xlib.protocol import event as xevent

import rfb


def process_state(pid):
    """A process's state, as its status tells it ("T (stopped)"), and what it waits in."""
    try:
        with open(f"/proc/{pid}/status") as status:
            state = next(
                line.split(":", 1)[1].strip() for line in status if line.startswith("State:")
            )
        with open(f"/proc/{pid}/wchan") as wchan:
            return f"{state}, in {wchan.read() or 'no wait'}"
    except OSError as error:
        return f"unknown: {error}"


# The waits, named by what a timeout does: wait_or_fail fails the test (what explains it saved
# first), wait_or_none returns None and says nothing, play.wait_or_explain returns None with what
# explains it saved, for a check that follows; wait_until_steady fails as wait_or_fail does.

# Called with what was awaited as a wait_or_fail times out, before the test goes on to end what
# it started: what the screen and the program show then is what explains the timeout.
ON_TIMEOUT = None


def wait_or_fail(condition, what, timeout=30.0):
    """The condition's value once it holds; a timeout fails the test."""
    value = wait_or_none(condition, timeout)
    if value is None:
        if ON_TIMEOUT:
            ON_TIMEOUT(what)
        raise AssertionError("timed out waiting for " + what)
    return value


def wait_or_none(condition, timeout):
    """The condition's value once it holds, or None if it never does in time."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    return None


def wait_until_steady(read, what):
    """A value the window system reports, once it has stopped changing (a window manager frames
    and places a new window in steps; a window repaints as it turns active)."""
    last = [None]

    def same_twice():
        value = read()
        stable, last[0] = value == last[0], value
        time.sleep(0.15)
        return stable

    wait_or_fail(same_twice, what, timeout=10)
    return last[0]


def key_answered(desktop, combo, answered, timeout=10):
    """Presses a key that the program answers on screen (a menu opening) and whether it did in
    time. Where the desktop takes keys down and up apart, Alt with a letter is held until the
    answer shows (see Compositor.key_until); Alt alone acts on its release."""
    if "+" in combo and hasattr(desktop, "key_until"):
        return desktop.key_until(combo, answered, timeout)
    desktop.key(combo)
    return wait_or_none(answered, timeout) is not None


def area(screen, box):
    """The pixels of a box of the screen, row by row, clipped to the screen."""
    x, y, w, h = box
    left, right = max(x, 0), min(x + w, screen.width)
    return b"".join(
        bytes(screen.raw[(row * screen.width + left) * 3 : (row * screen.width + right) * 3])
        for row in range(max(y, 0), min(y + h, screen.height))
    )


def xdo(*args):
    # xdotool's --sync waits for good: a window manager that turns a request down fails the test
    # instead of stopping it.
    return subprocess.run(
        ["xdotool", *map(str, args)], check=True, capture_output=True, text=True, timeout=20
    ).stdout


class XScreen:
    """A screenshot of the whole X screen (xwd shows Qt's boxes black)."""

    def __init__(self):
        self.raw = subprocess.run(
            ["import", "-window", "root", "-depth", "8", "rgb:-"], check=True, capture_output=True
        ).stdout
        self.width, self.height = 1024, 768

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i : i + 3])

    def save(self, path, box):
        subprocess.run(
            [
                "import",
                "-window",
                "root",
                "-crop",
                "{}x{}+{}+{}".format(box[2], box[3], box[0], box[1]),
                "+repage",
                path,
            ],
            check=True,
        )


# The keys the tests name by what they are, by the symbol of the left one.
MODIFIER_KEYS = {"alt": "Alt_L", "shift": "Shift_L", "ctrl": "Control_L"}


class X11:
    kind = "x11"
    # Where a program's window goes is the program's to say.
    places_windows = True
    default_platform = "xcb"
    draws_frames = False  # a Wayland compositor's matter

    def __init__(self, window_manager):
        self.name = window_manager or "Xvfb"
        self.window_manager = window_manager
        self.display = xdisplay.Display()
        self.root = self.display.screen().root
        self.atoms = {
            name: self.display.intern_atom(name)
            for name in (
                "_NET_WM_NAME",
                "_NET_WM_PID",
                "UTF8_STRING",
                "_NET_FRAME_EXTENTS",
                "_NET_CLIENT_LIST_STACKING",
                "WM_PROTOCOLS",
                "WM_DELETE_WINDOW",
            )
        }

    def find(self, title, pid=None):
        """Visible windows with this exact title; of one process when its id is given.

        Read here rather than with xdotool's search, whose Debian version ends on the X error of
        a window destroyed while it walks the tree (a window manager's frame, gone once its
        window is hidden) and then lists nothing."""
        found = []
        windows = [self.root]
        while windows:
            window = windows.pop(0)
            try:
                children = window.query_tree().children
            except XError:  # gone meanwhile
                continue
            for child in children:
                try:
                    # An unmapped window's children cannot show either.
                    if child.get_attributes().map_state != X.IsViewable:
                        continue
                    if title in self.titles(child.id) and (
                        pid is None or self.pid(child.id) == pid
                    ):
                        found.append(child.id)
                except XError:  # gone meanwhile
                    continue
                windows.append(child)
        return found

    def pid(self, window):
        """The process a window says it is of (_NET_WM_PID), or None."""
        owner = self._window(window).get_full_property(self.atoms["_NET_WM_PID"], X.AnyPropertyType)
        return owner.value[0] if owner else None

    def _window(self, window):
        return self.display.create_resource_object("window", window)

    def describe(self):
        """The window with the focus and those a window manager lists, top last; the X server's
        whole tree is saved beside (records.explain): what explains a timeout."""
        focus = self.display.get_input_focus().focus
        lines = [f"focus: {getattr(focus, 'id', focus):#x}"]
        listed = self.root.get_full_property(
            self.atoms["_NET_CLIENT_LIST_STACKING"], X.AnyPropertyType
        )
        for window in listed.value if listed else []:
            try:
                lines.append(f"{window:#x} {self.titles(window)} {self.outer_rect(window)}")
            except XError:  # gone meanwhile
                lines.append(f"{window:#x} gone")
        return "\n".join(lines)

    def titles(self, window):
        """Every title the window carries: the ICCCM one and the one current desktops show."""
        w = self._window(window)
        net = w.get_full_property(self.atoms["_NET_WM_NAME"], self.atoms["UTF8_STRING"])
        return {w.get_wm_name(), net.value.decode() if net else None}

    def client_rect(self, window):
        w = self._window(window)
        at = self.root.translate_coords(w, 0, 0)
        size = w.get_geometry()
        return at.x, at.y, size.width, size.height

    def outer_rect(self, window):
        """The rectangle with the window manager's frame, as far as it says (_NET_FRAME_EXTENTS)."""
        x, y, w, h = self.client_rect(window)
        extents = self._window(window).get_full_property(
            self.atoms["_NET_FRAME_EXTENTS"], X.AnyPropertyType
        )
        left, right, top, bottom = extents.value if extents else (0, 0, 0, 0)
        return x - left, y - top, w + left + right, h + top + bottom

    def focus(self, window):
        # Without a window manager there is nothing to activate a window: focus it directly.
        xdo("windowactivate" if self.window_manager else "windowfocus", "--sync", window)

    def close(self, window):
        """Sends the close request the title bar's close box would."""
        w = self._window(window)
        message = xevent.ClientMessage(
            window=w,
            client_type=self.atoms["WM_PROTOCOLS"],
            data=(32, [self.atoms["WM_DELETE_WINDOW"], X.CurrentTime, 0, 0, 0]),
        )
        w.send_event(message, event_mask=X.NoEventMask)
        self.display.flush()

    def platform(self, window):
        return "xcb"

    def move_window(self, window, x, y):
        # Not --sync, which waits for good where the window manager keeps the window where it
        # is: the move is awaited for two seconds at most.
        before = self.client_rect(window)
        xdo("windowmove", window, x, y)
        end = time.monotonic() + 2
        while self.client_rect(window) == before and time.monotonic() < end:
            time.sleep(0.05)

    def raise_window(self, window):
        """Brings a window to the top without activating it. A window manager restacks in its
        own time, and says so in its stacking list: awaited, ten seconds at most; a raise that
        does not come fails the test there, not at the drop on the window meant to be covered."""
        xdo("windowraise", window)
        self.display.sync()
        if not self.window_manager:
            return

        def on_top():
            stacking = self.root.get_full_property(
                self.atoms["_NET_CLIENT_LIST_STACKING"], X.AnyPropertyType
            )
            return stacking and stacking.value[-1] == window

        wait_or_fail(on_top, "the window manager to raise the window", 10)

    def move(self, x, y):
        xdo("mousemove", x, y)

    def press(self, button=1):
        xdo("mousedown", button)

    def release(self, button=1):
        xdo("mouseup", button)

    def key(self, combo):
        """Presses the keys in turn and releases them in reverse, through XTEST, to the focused
        window: each by the key that gives its symbol with no modifier, as a keyboard's does.
        xdotool reaches a symbol by the key and modifiers it finds first, which need not be: on
        Debian 14's keymap it sent F2 with Alt held."""
        codes = [self.keycode(name) for name in combo.split("+")]
        for code in codes:
            self.display.xtest_fake_input(X.KeyPress, code)
        for code in reversed(codes):
            self.display.xtest_fake_input(X.KeyRelease, code)
        self.display.sync()

    def keycode(self, name):
        symbol = XK.string_to_keysym(MODIFIER_KEYS.get(name, name))
        plain = [code for code, index in self.display.keysym_to_keycodes(symbol) if index == 0]
        if not plain:
            raise RuntimeError(f"no key gives {name} without a modifier")
        return plain[0]

    def park(self):
        pass  # screenshots of an X screen show no pointer

    def screen(self):
        return XScreen()


class Sway:
    """sway, with the program on Wayland or, through Xwayland, on X11."""

    kind = "wayland"
    # The compositor places every window; a Wayland client cannot say where.
    places_windows = False
    # sway frames every window itself, and offers Wayland clients to do so (xdg-decoration).
    draws_frames = True

    def __init__(self, name, vnc_socket):
        self.name = name
        self.vnc = rfb.Vnc(vnc_socket)
        self.scale = float(os.environ.get("DORVANTA_DESKTOP_SCALE", "1"))
        # Where the session serves X11 too, the game chooses it on an unscaled screen.
        self.default_platform = "xcb" if name == "xwayland" else "wayland"
        self.x11 = None  # Xwayland, asked once an X11 window takes the focus

    def _nodes(self):
        tree = json.loads(
            subprocess.run(
                ["swaymsg", "-t", "get_tree"], check=True, capture_output=True, text=True
            ).stdout
        )
        pending = [(tree, None)]
        while pending:
            node, workspace = pending.pop()
            if node.get("type") == "workspace":
                workspace = node["name"]
            if node.get("pid"):
                yield {**node, "workspace": workspace}
            pending += [
                (n, workspace) for n in node.get("nodes", []) + node.get("floating_nodes", [])
            ]

    def _node(self, window):
        return next((n for n in self._nodes() if n["id"] == window), None)

    def find(self, title, pid=None):
        return [
            n["id"]
            for n in self._nodes()
            if n["name"] == title and (pid is None or n["pid"] == pid) and n["visible"]
        ]

    def leave_on_start(self, pid):
        """Has the window this process maps next go where nobody sees it, as a user's rule for
        the game does; the workspace it is to stay on."""
        subprocess.run(["swaymsg", "-q", "workspace", "1"], check=True)
        subprocess.run(["swaymsg", "-q", f"assign [pid={pid}] workspace 2"], check=True)
        return "2"

    def show_workspace(self, name):
        subprocess.run(["swaymsg", "-q", "workspace", name], check=True)

    def placed(self, pid):
        """The windows of a process, seen or not, each as (id, title, workspace, visible)."""
        return [
            (n["id"], n["name"], n["workspace"], n["visible"])
            for n in self._nodes()
            if n["pid"] == pid
        ]

    def describe(self):
        """The windows as sway lists them, the focused one marked: what explains a timeout."""
        return json.dumps(
            [
                {k: n.get(k) for k in ("id", "name", "pid", "shell", "focused", "visible", "rect")}
                for n in self._nodes()
            ],
            indent=1,
        )

    def titles(self, window):
        return {self._node(window)["name"]}

    def platform(self, window):
        return "xcb" if self._node(window)["shell"] == "xwayland" else "wayland"

    def client_rect(self, window):
        node = self._node(window)
        outer, inner = node["rect"], node["window_rect"]
        return (outer["x"] + inner["x"], outer["y"] + inner["y"], inner["width"], inner["height"])

    def outer_rect(self, window):
        node = self._node(window)
        outer, title = node["rect"], node["deco_rect"]
        return (
            outer["x"],
            outer["y"] - title["height"],
            outer["width"],
            outer["height"] + title["height"],
        )

    def _command(self, window, command):
        subprocess.run(["swaymsg", f"[con_id={window}]", command], check=True, capture_output=True)

    def focus(self, window):
        self._command(window, "focus")
        node = self._node(window)
        if node is None:
            raise AssertionError(f"window {window} is gone: nothing to focus")
        if node["shell"] != "xwayland":
            return
        # sway gives an X11 window the focus through its X window manager, over its own
        # connection to Xwayland, while a key from the VNC server comes on Wayland's: on a busy
        # machine Xwayland may take the key first and give it to the window focused before.
        if self.x11 is None:
            self.x11 = xdisplay.Display()

        def focused():
            focus = self.x11.get_input_focus().focus
            return getattr(focus, "id", None) == node["window"]

        wait_or_fail(focused, "the X server to give the window the focus", 10)

    def close(self, window):
        self._command(window, "kill")

    def move_window(self, window, x, y):
        self._command(window, f"move absolute position {x} {y}")

    def move(self, x, y):
        # As a hand would, from a pixel away: Xwayland loses a press that follows the pointer's
        # first motion into a window at once.
        self.vnc.move(x + 1, y)
        time.sleep(0.03)
        self.vnc.move(x, y)
        time.sleep(0.03)

    def press(self, button=1):
        self.vnc.button(button, True)
        time.sleep(0.02)

    def release(self, button=1):
        self.vnc.button(button, False)
        time.sleep(0.02)

    def key(self, combo):
        self.vnc.tap(combo)
        time.sleep(0.05)

    def park(self):
        """The compositor draws the pointer into the screen: out of the way, in a corner."""
        self.move(self.vnc.width - 1, self.vnc.height - 1)

    def screen(self):
        return self.vnc.screen()

    def pixel(self, x, y):
        return self.vnc.pixel(x, y)

    def layout_width(self):
        """The width of the desktop in the units windows are placed in: logical pixels."""
        outputs = json.loads(
            subprocess.run(
                ["swaymsg", "-t", "get_outputs"], check=True, capture_output=True, text=True
            ).stdout
        )
        return max(o["rect"]["x"] + o["rect"]["width"] for o in outputs)


# Linux input codes of the buttons and keys the tests press, for the desktops that take them.
def connect(kind):
    if kind in ("sway", "xwayland"):
        return Sway(kind, os.environ["DORVANTA_VNC_SOCKET"])
    # Only these desktops need GObject's D-Bus bindings.
    if kind in ("gnome", "gnome-xwayland"):
        from gnome import Gnome

        return Gnome(kind)
    if kind in ("kde", "kde-xwayland"):
        from kde import Kde

        return Kde(kind)
    return X11(None if kind == "x11" else kind)
