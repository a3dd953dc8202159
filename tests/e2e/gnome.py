# SPDX-License-Identifier: MIT
"""GNOME Shell's Wayland session as a desktop of the end-to-end tests: input through mutter's
remote desktop; windows and screenshots through the shell, over D-Bus."""

import json
import os
import subprocess
import zlib

from gi.repository import GLib

from compositors import Compositor, ppm_screen
from desktops import wait_or_fail

GNOME_WINDOWS = """JSON.stringify(global.get_window_actors().map(actor => {
    const w = actor.meta_window, rect = r => [r.x, r.y, r.width, r.height];
    const frame = w.get_frame_rect();
    return {id: w.get_id(), title: w.get_title(), pid: w.get_pid(), frame: rect(frame),
            client: rect(w.frame_rect_to_client_rect(frame)), buffer: rect(w.get_buffer_rect()),
            // Mutter 16 (GNOME 48) no longer says; it frames X11 windows only.
            csd: w.is_client_decorated ? w.is_client_decorated() : w.get_client_type() != 1,
            x11: w.get_client_type() == 1,
            workspace: w.get_workspace() ? w.get_workspace().index() + 1 : null,
            // A new window shows at (0,0), then (0,32), faded out, then at its place.
            visible: actor.visible && actor.opacity == 255 && !w.is_hidden()};
}))"""


# The title bars Qt draws itself, told by the shadow each draws around its frame: none, the
# bradient decoration (Qt 6.4's only one); 10 logical pixels, the adwaita one (Qt 6.8's for GNOME
# sessions). Their borders and title bar (left, top, right, bottom) and the middle of their close
# box from the frame's top-right corner, in logical pixels.
BRADIENT = {"margins": (3, 30, 3, 3), "close box": (-3 - 8 - 9, 15)}
ADWAITA = {"margins": (1, 39, 1, 1), "close box": (-12 - 12, 8 + 12)}


def qt_frame(window):
    """The frame Qt draws around a window, in the units mutter reports it in: logical pixels,
    or at a whole scale without framebuffer scaling, the screen's own."""
    shadow = window["frame"][0] - window["buffer"][0]
    if shadow == 0:
        return BRADIENT
    unit = shadow / 10
    return {what: tuple(round(n * unit) for n in numbers) for what, numbers in ADWAITA.items()}


class Gnome(Compositor):
    """GNOME Shell's Wayland session, with the program on Wayland or, through Xwayland, on X11.
    Its remote-desktop session lives as long as this connection to the session bus."""

    # Mutter frames X11 windows only; a Wayland client draws its own.
    draws_frames = False

    def __init__(self, name):
        super().__init__(name)
        state = self.call(
            "org.gnome.Mutter.DisplayConfig",
            "/org/gnome/Mutter/DisplayConfig",
            "org.gnome.Mutter.DisplayConfig",
            "GetCurrentState",
        )
        connector = state[1][0][0][0]
        session = self.call(
            "org.gnome.Mutter.RemoteDesktop",
            "/org/gnome/Mutter/RemoteDesktop",
            "org.gnome.Mutter.RemoteDesktop",
            "CreateSession",
        )[0]
        self.session = session
        session_id = self.call(
            "org.gnome.Mutter.RemoteDesktop",
            session,
            "org.freedesktop.DBus.Properties",
            "Get",
            "ss",
            "org.gnome.Mutter.RemoteDesktop.Session",
            "SessionId",
        )[0]
        cast = self.call(
            "org.gnome.Mutter.ScreenCast",
            "/org/gnome/Mutter/ScreenCast",
            "org.gnome.Mutter.ScreenCast",
            "CreateSession",
            "a{sv}",
            {"remote-desktop-session-id": GLib.Variant("s", session_id)},
        )[0]
        self.stream = self.call(
            "org.gnome.Mutter.ScreenCast",
            cast,
            "org.gnome.Mutter.ScreenCast.Session",
            "RecordMonitor",
            "sa{sv}",
            connector,
            {},
        )[0]
        self._session("Start")
        self.held = set()
        # The first key of a session is lost.
        self.key("shift")

    def _session(self, method, signature=None, *args):
        return self.call(
            "org.gnome.Mutter.RemoteDesktop",
            self.session,
            "org.gnome.Mutter.RemoteDesktop.Session",
            method,
            signature,
            *args,
        )

    def eval(self, code):
        ok, result = self.call(
            "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval", "s", code
        )
        if not ok:
            raise RuntimeError(f"GNOME Shell could not evaluate {code[:60]}: {result}")
        return json.loads(result) if result else None

    def windows(self):
        windows = json.loads(self.eval(GNOME_WINDOWS))
        for w in windows:
            if w["csd"]:
                # The frame is the toolkit's: Qt's own title bar and border around the client
                # area, in the decoration Qt chose, told by the shadow it draws around the frame.
                x, y, width, height = w["frame"]
                left, top, right, bottom = qt_frame(w)["margins"]
                w["client"] = [x + left, y + top, width - left - right, height - top - bottom]
        return windows

    def leave_on_start(self, pid):
        """As a player who goes to another workspace while the game is starting: as soon as
        mutter has made the process's window, before its first frame. The workspace the window
        is to stay on: the one it was made on."""
        self.show_workspace(1)
        second = """const manager = global.workspace_manager;
            if (manager.n_workspaces < 2) manager.append_new_workspace(false, 0);"""
        self.eval(second)
        self._once_made(
            pid,
            "global.workspace_manager.get_workspace_by_index(1)"
            ".activate(global.get_current_time());",
        )
        return 1

    def minimise_on_start(self, pid):
        """As a player who minimises the game's window as soon as mutter has made it, before its
        first frame. The workspace it is to stay on: the one on the screen."""
        self._once_made(pid, "window.minimize();")
        return self.eval("global.workspace_manager.get_active_workspace_index()") + 1

    def unminimise(self, window):
        self._on_window(window, "w.unminimize(); w.activate(global.get_current_time())")

    def _once_made(self, pid, code):
        """Runs code on the next window of this process that mutter makes, as it makes it."""
        once = f"""const made = global.display.connect("window-created", (display, window) => {{
                if (window.get_pid() != {pid}) return;
                global.display.disconnect(made);
                {code}
            }});"""
        self.eval(once)

    def show_workspace(self, number):
        self.eval(
            "global.workspace_manager.get_workspace_by_index("
            f"{number - 1}).activate(global.get_current_time())"
        )

    def placed(self, pid):
        """The windows of a process, seen or not, each as (id, title, workspace, visible)."""
        return [
            (w["id"], w["title"], w["workspace"], w["visible"])
            for w in self.windows()
            if w["pid"] == pid
        ]

    def drawn_close_box(self, window):
        """The middle of the close box of a title bar Qt draws."""
        w = self._window(window)
        x, y, width, _ = w["frame"]
        dx, dy = qt_frame(w)["close box"]
        return x + width + dx, y + dy

    def describe(self):
        """The windows, and the one with the focus: what explains a timeout."""
        focus = self.eval("global.display.focus_window?.get_id() ?? null")
        return f"focus: {focus}\n" + json.dumps(self.windows(), indent=1)

    def layout_width(self):
        """The width of the desktop in the units windows are placed in: logical pixels, or, at a
        whole scale without mutter's framebuffer scaling, the screen's own."""
        return self.eval("global.stage.width")

    def _on_window(self, window, code):
        on_window = f"""global.get_window_actors().map(a => a.meta_window)
            .filter(w => w.get_id() == {window}).forEach(w => {{ {code} }})"""
        self.eval(on_window)

    def focus(self, window):
        # Away and back: mutter moves a new Wayland window to its place only when the program
        # next draws, which a change of its active state makes it do.
        self.eval("global.display.unset_input_focus(global.get_current_time())")
        self._on_window(window, "w.activate(global.get_current_time())")
        # Keys sent before mutter has given the window the focus (an X11 one's comes back
        # through Xwayland) go nowhere.
        wait_or_fail(
            lambda: self.eval("global.display.focus_window?.get_id() ?? null") == window,
            "the window to take the focus",
            10,
        )
        # As at the session's start, the first key after the focus moved is now and then lost
        # (seen with an X11 window focused, and the second Return closing the box): a Shift tap
        # goes first.
        self.key("shift")

    def close(self, window):
        self._on_window(window, "w.delete(global.get_current_time())")

    def resize_window(self, window, width, height):
        """As the player drags the frame's bottom-right corner: the frame's new size."""
        self._on_window(
            window,
            f"""const r = w.get_frame_rect();
            w.move_resize_frame(true, r.x, r.y, {width}, {height});""",
        )

    def move_window(self, window, x, y):
        self._on_window(window, f"w.move_frame(true, {x}, {y})")

    def pointer(self, x, y):
        self._session("NotifyPointerMotionAbsolute", "sdd", self.stream, x, y)

    def button(self, code, down):
        # Mutter 48 refuses to release a button it does not hold.
        if not down and code not in self.held:
            return
        self._session("NotifyPointerButton", "ib", code, down)
        (self.held.add if down else self.held.discard)(code)

    def keycode(self, code, down):
        self._session("NotifyKeyboardKeycode", "ub", code, down)

    def screen(self):
        path = os.path.join(self.run, "screenshot.png")
        self.call(
            "org.gnome.Shell.Screenshot",
            "/org/gnome/Shell/Screenshot",
            "org.gnome.Shell.Screenshot",
            "Screenshot",
            "bbs",
            False,
            False,
            path,
        )
        return ppm_screen(
            subprocess.run(
                ["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True
            ).stdout
        )

    def pixel(self, x, y):
        """One pixel of the screen, asked for alone: a PNG of one pixel, whose one row's filter
        has no neighbours to subtract, so that its bytes after the filter's are the pixel."""
        path = os.path.join(self.run, "pixel.png")
        self.call(
            "org.gnome.Shell.Screenshot",
            "/org/gnome/Shell/Screenshot",
            "org.gnome.Shell.Screenshot",
            "ScreenshotArea",
            "iiiibs",
            x,
            y,
            1,
            1,
            False,
            path,
        )
        with open(path, "rb") as png:
            data = png.read()
        chunks, at = {}, 8
        while at < len(data):
            length = int.from_bytes(data[at : at + 4], "big")
            kind = data[at + 4 : at + 8]
            chunks[kind] = chunks.get(kind, b"") + data[at + 8 : at + 8 + length]
            at += 12 + length
        return tuple(zlib.decompress(chunks[b"IDAT"])[1:4])
