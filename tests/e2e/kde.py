# SPDX-License-Identifier: MIT
"""KWin's Wayland session as a desktop of the end-to-end tests: input through its fake-input
protocol (fake-input.c); windows through KWin scripts; the screen through its ScreenShot2 D-Bus
interface, or from the X server KWin shows its output on (see on-desktop)."""

import json
import os
import re
import signal
import subprocess
import threading

from gi.repository import Gio, GLib
from Xlib import display as xdisplay
from Xlib import error as xerror

import rfb
from compositors import Compositor, ppm_screen
import desktops
from desktops import process_state, wait_or_fail

# KWin 6 calls its windows' list windowList() and the active one activeWindow; KWin 5 clientList()
# and activeClient. Every script starts with these.
KWIN_PRELUDE = """const windowList = () =>
    workspace.windowList ? workspace.windowList() : workspace.clientList();
const activate = c => {
    if ("activeWindow" in workspace) workspace.activeWindow = c; else workspace.activeClient = c;
};
"""
KWIN_WINDOWS = """answer(windowList().map(c => {
    const rect = r => [r.x, r.y, r.width, r.height];
    return {id: c.internalId.toString(), title: c.caption, pid: c.pid, frame: rect(c.frameGeometry),
            buffer: rect(c.bufferGeometry), windowId: c.windowId || null,
            // KWin 6 tells no X11 window's id; there only X11 windows have a resource name
            // (their WM_CLASS).
            x11: "windowId" in c ? Boolean(c.windowId) : Boolean(c.resourceName),
            visible: !c.minimized && !c.hidden && !c.deleted};
}));"""
# How long KWin may take to write a screenshot into its pipe: a fraction of a second when well.
CAPTURE_SECONDS = 30
ANSWER_XML = """<node><interface name="org.dorvanta.Tests">
  <method name="answer"><arg type="s" direction="in"/></method>
</interface></node>"""


# QImage's formats of 32-bit pixels, by number, and where red, green and blue lie in each pixel's
# four bytes: 0xAARRGGBB words, little-endian (KWin 5 always), or bytes in RGBA order.
QIMAGE_CHANNELS = {
    4: (2, 1, 0),
    5: (2, 1, 0),
    6: (2, 1, 0),
    16: (0, 1, 2),
    17: (0, 1, 2),
    18: (0, 1, 2),
}


def kwin_channels(meta):
    """The byte offsets of red, green and blue in the pixels of a ScreenShot2 result: the format
    it names (KWin 6), or KWin 5's ARGB32 where it names none."""
    format = meta.get("format", 5)
    if format not in QIMAGE_CHANNELS:
        raise RuntimeError(f"KWin's screenshot is in QImage format {format}, not read here")
    return QIMAGE_CHANNELS[format]


class Kde(Compositor):
    """KWin's Wayland session, with the program on Wayland or, through Xwayland, on X11."""

    # KWin frames every window, and offers Wayland clients to do so (xdg-decoration).
    draws_frames = True

    def __init__(self, name):
        super().__init__(name)
        self.input = subprocess.Popen(
            [os.environ["DORVANTA_FAKE_INPUT"]],
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            text=True,
            bufsize=1,
        )
        # KWin's scripts answer through a call to this connection, each under its own name: a
        # late answer of a script that timed out is never taken for the next one's.
        self.answers = {}
        interface = Gio.DBusNodeInfo.new_for_xml(ANSWER_XML).interfaces[0]
        self.bus.register_object("/dorvanta", interface, self._answered, None, None)
        self.scripts = 0
        self.x = None  # a connection to Xwayland, for X11 windows' client areas
        # The X server KWin shows its output on, where it runs on one (see on-desktop).
        self.x_screen = os.environ.get("DORVANTA_KWIN_SCREEN")

    def _answered(self, connection, sender, path, interface, method, parameters, invocation):
        answer = json.loads(parameters.unpack()[0])
        self.answers[answer["script"]] = answer
        invocation.return_value(None)

    def script(self, code):
        """Runs JavaScript in KWin and returns what it passed to answer()."""
        self.scripts += 1
        name = f"dorvanta-{self.scripts}"
        path = os.path.join(self.run, name + ".js")
        with open(path, "w") as script:
            whole = f"""function answer(value, error) {{
    callDBus("{self.bus.get_unique_name()}", "/dorvanta", "org.dorvanta.Tests", "answer",
             JSON.stringify({{script: "{name}", value: value === undefined ? null : value,
                             error: error}}));
}}
try {{
{KWIN_PRELUDE}{code}
}} catch (error) {{
    answer(null, String(error));
}}
"""
            script.write(whole)
        number = self.call(
            "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "loadScript", "ss", path, name
        )[0]
        if number < 0:
            raise RuntimeError(f"KWin did not load the script {name}")
        # KWin 6 serves a script at /Scripting/ScriptN, KWin 5 at /N.
        try:
            self.call("org.kde.KWin", f"/Scripting/Script{number}", "org.kde.kwin.Script", "run")
        except GLib.Error as error:
            if "UnknownObject" not in error.message and "No such object" not in error.message:
                raise
            self.call("org.kde.KWin", f"/{number}", "org.kde.kwin.Script", "run")
        context = GLib.MainContext.default()
        wait_or_fail(
            lambda: context.iteration(False) or name in self.answers,
            f"an answer from KWin to {name}",
            10,
        )
        self.call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript", "s", name)
        os.remove(path)
        answer = self.answers.pop(name)
        self.answers.clear()  # answers too late to be read
        if answer.get("error"):
            raise RuntimeError(f"KWin's script failed: {answer['error']}")
        return answer["value"]

    def windows(self):
        listed = self.script(KWIN_WINDOWS)
        captions = {w["title"] for w in listed}
        windows = []
        for w in listed:
            # The client area: a Wayland window's surface, framed by KWin; an X11 window's, as
            # its X server says where KWin names the window (KWin 6, which does not, has its
            # surface there too). An X11 window its program destroyed since KWin listed it has
            # gone: it is left out, as the next list would leave it.
            w["client"] = self._x11_client(w["windowId"]) if w["windowId"] else w["buffer"]
            if w["client"] is None:
                continue
            windows.append(w)
            # KWin tells apart windows of the same title by showing "Dorvanta <2>" (and a
            # left-to-right mark); the window's own title is the one before that.
            shown = re.fullmatch(r"(.*) <\d+>\u200e?", w["title"])
            if shown and shown[1] in captions:
                w["title"] = shown[1]
        return windows

    def title_bar(self, window):
        # KWin's own way to tell apart windows of the same title.
        shown = super().title_bar(window)
        return shown and re.sub(r"\s*<\d+>$", "", shown)

    def describe(self):
        """The windows as KWin lists them, and the active one: what explains a timeout."""
        asked = """const active = "activeWindow" in workspace ?
    workspace.activeWindow : workspace.activeClient;
answer(active ? active.internalId.toString() : null);"""
        active = self.script(asked)
        return f"active: {active}\n" + json.dumps(self.windows(), indent=1)

    def layout_width(self):
        """The width of the desktop in the units windows are placed in: logical pixels."""
        return self.script("answer(workspace.virtualScreenSize.width);")

    def _x11_client(self, window):
        if self.x is None:
            self.x = xdisplay.Display()
        w = self.x.create_resource_object("window", window)
        try:
            at = w.translate_coords(self.x.screen().root, 0, 0)
            size = w.get_geometry()
        except (xerror.BadWindow, xerror.BadDrawable):
            return None  # destroyed meanwhile
        return [-at.x, -at.y, size.width, size.height]

    def _on_window(self, window, code):
        on_window = f"""for (const c of windowList())
    if (c.internalId.toString() == "{window}") {{ {code} }}
answer(null);"""
        self.script(on_window)

    def focus(self, window):
        self._on_window(window, "activate(c);")

    def close(self, window):
        self._on_window(window, "c.closeWindow();")

    def move_window(self, window, x, y):
        self._on_window(
            window,
            f"""const r = c.frameGeometry;
c.frameGeometry = {{x: {x}, y: {y}, width: r.width, height: r.height}};""",
        )

    def _send(self, request):
        self.input.stdin.write(request + "\n")
        if self.input.stdout.readline() != "ok\n":
            raise RuntimeError(f"KWin's fake input did not take {request}")

    def pointer(self, x, y):
        self._send(f"motion {x} {y}")

    def button(self, code, down):
        self._send(f"button {code} {int(down)}")

    def keycode(self, code, down):
        self._send(f"key {code} {int(down)}")

    def _capture(self, method, signature, *args):
        """A picture KWin writes into a pipe, raw, with its size: the read ends once every write
        end is closed, this process's too."""
        read, write = os.pipe()
        fds = Gio.UnixFDList.new()
        fds.append(write)
        os.close(write)
        data = bytearray()

        def drain():
            with os.fdopen(read, "rb") as pipe:
                data.extend(pipe.read())

        reader = threading.Thread(target=drain)
        reader.start()
        try:
            meta = self.call(
                "org.kde.KWin",
                "/org/kde/KWin/ScreenShot2",
                "org.kde.KWin.ScreenShot2",
                method,
                signature + "h",
                *args,
                0,
                fds=fds,
            )[0]
        finally:
            for fd in fds.steal_fds():
                os.close(fd)
        reader.join(CAPTURE_SECONDS)
        if reader.is_alive():
            # KWin holds the pipe's write end until it has written the picture: once it is
            # ended, the read ends. The screen is explained after, as KWin cannot show it.
            kwin = self.call(
                "org.freedesktop.DBus",
                "/org/freedesktop/DBus",
                "org.freedesktop.DBus",
                "GetConnectionUnixProcessID",
                "s",
                "org.kde.KWin",
            )[0]
            why = (
                f"KWin's {method} to write its picture: {len(data)} bytes in "
                f"{CAPTURE_SECONDS} s, KWin {process_state(kwin)}; KWin killed"
            )
            os.kill(kwin, signal.SIGKILL)
            reader.join()
            if desktops.ON_TIMEOUT:
                desktops.ON_TIMEOUT(why)
            raise RuntimeError("timed out waiting for " + why)
        return meta, data

    def _x_root(self, *options):
        """The X server's root window KWin shows its output in, as ImageMagick reads it."""
        command = ["import", "-display", self.x_screen, "-window", "root", *options]
        shot = subprocess.run([*command, "-depth", "8", "ppm:-"], check=True, capture_output=True)
        return ppm_screen(shot.stdout)

    def screen(self):
        """The screen in its physical pixels: KWin's output window on its X server where KWin
        runs on one, else what KWin says it shows."""
        if self.x_screen:
            return self._x_root()
        meta, data = self._capture(
            "CaptureActiveScreen", "a{sv}", {"native-resolution": GLib.Variant("b", True)}
        )
        width, height, stride = meta["width"], meta["height"], meta["stride"]
        red, green, blue = kwin_channels(meta)
        rgb = bytearray(width * height * 3)
        for row in range(height):
            line = data[row * stride : row * stride + width * 4]
            start = row * width * 3
            rgb[start : start + width * 3 : 3] = line[red::4]
            rgb[start + 1 : start + width * 3 : 3] = line[green::4]
            rgb[start + 2 : start + width * 3 : 3] = line[blue::4]
        return rfb.Screen(width, height, rgb)

    def pixel(self, x, y):
        """One pixel of the screen, asked for alone."""
        if self.x_screen:
            return self._x_root("-crop", f"1x1+{x}+{y}").pixel(0, 0)
        meta, data = self._capture("CaptureArea", "iiuua{sv}", x, y, 1, 1, {})
        return tuple(data[channel] for channel in kwin_channels(meta))
