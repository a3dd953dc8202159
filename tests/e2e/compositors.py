# SPDX-License-Identifier: MIT
"""GNOME Shell's and KWin's Wayland sessions as desktops of the end-to-end tests, behind the
interface of desktops.py. GNOME Shell: input through mutter's remote desktop, windows and
screenshots through the shell, over D-Bus. KWin: input through its fake-input protocol
(fake-input.c), windows through KWin scripts, screenshots through its D-Bus screenshot
interface."""

from collections import Counter
import json
import os
import re
import subprocess
import threading
import time
import zlib

from gi.repository import Gio, GLib
from Xlib import display as xdisplay

import rfb
from desktops import wait_for


EVDEV_BUTTONS = {1: 272, 2: 274, 3: 273}
EVDEV_KEYS = {"F2": 60, "F10": 68, "Return": 28, "alt": 56, "Alt": 56, "shift": 42,
              "space": 57, **{letter: code for row, first in (("qwertyuiop", 16),
                                                              ("asdfghjkl", 30), ("zxcvbnm", 44))
                              for code, letter in enumerate(row, first)}}


def ppm_screen(ppm):
    """A Screen from a binary PPM with a maximum of 255, as ImageMagick writes one: three
    numbers after the magic, then one white-space byte, then the pixels."""
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
    width, height = int(header[1]), int(header[2])
    return rfb.Screen(width, height, bytearray(ppm[header.end():header.end() + width * height * 3]))


def read_line(screen, box):
    """The line of text centred in a box of the screen (a title bar), read by OCR: the pixels
    unlike the box's commonest colour are ink, and of the runs of ink columns the one at the
    centre is the text, the icon and the buttons beside it left out. A row inked across most
    of the box is an edge or a rule, not text (the top edge between the rounded corners of Qt's
    adwaita title bar, the line under it)."""
    x, y, w, h = box
    pixels = [screen.pixel(x + i, y + j) for j in range(h) for i in range(w)]
    background = Counter(pixels).most_common(1)[0][0]
    distance = [max(abs(a - b) for a, b in zip(p, background)) for p in pixels]
    for j in range(h):
        if sum(d > 48 for d in distance[j * w:(j + 1) * w]) > 0.6 * w:
            distance[j * w:(j + 1) * w] = [0] * w
    columns = [any(distance[j * w + i] > 48 for j in range(h)) for i in range(w)]
    runs, start, gap = [], None, 0
    for i, inked in enumerate(columns + [False] * 12):
        if inked:
            start, gap = i if start is None else start, 0
        elif start is not None:
            gap += 1
            if gap == 12:  # wider than any space between words of a caption
                runs.append((start, i - gap + 1))
                start = None
    text = next(((a, b) for a, b in runs if a <= w // 2 + 8 and b >= w // 2 - 8), None)
    if text is None:
        return ""
    left, right = max(text[0] - 4, 0), min(text[1] + 4, w)
    # Black ink on white, its edges' shades kept: a dim caption (an inactive window's) reads too.
    darkest = max(distance[j * w + i] for j in range(h) for i in range(left, right))
    pgm = b"P5 %d %d 255\n" % (right - left, h) + bytes(
        255 - distance[j * w + i] * 255 // darkest for j in range(h) for i in range(left, right))
    png = subprocess.run(["convert", "pgm:-", "-resize", "400%", "png:-"], input=pgm,
                         check=True, capture_output=True).stdout
    return subprocess.run(["tesseract", "stdin", "stdout", "--psm", "7", "-l", "por"], input=png,
                          check=True, capture_output=True).stdout.decode().strip()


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
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def call(self, name, path, interface, method, signature=None, *args, fds=None):
        parameters = GLib.Variant(f"({signature})", args) if signature else None
        if fds is None:
            return self.bus.call_sync(name, path, interface, method, parameters, None,
                                      Gio.DBusCallFlags.NONE, -1, None).unpack()
        reply, _ = self.bus.call_with_unix_fd_list_sync(name, path, interface, method,
                                                        parameters, None,
                                                        Gio.DBusCallFlags.NONE, -1, fds, None)
        return reply.unpack()

    def _window(self, window):
        return next((w for w in self.windows() if w["id"] == window), None)

    def find(self, title, pid=None):
        return [w["id"] for w in self.windows()
                if w["title"] == title and (pid is None or w["pid"] == pid) and w["visible"]]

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
        # Held as a hand holds a key, a fifth of a second (well short of the key repeat): mutter
        # 48 lets a menu open on a key's serial only while that key is down (or is the last one
        # released), and a key released before the program has asked would take the menu with
        # it; a sanitizer build on a busy machine may take a tenth of a second to ask.
        self.key_until(combo, lambda: False, 0.2)

    def key_until(self, combo, condition, timeout):
        """Presses the keys and holds them until the condition holds, or for the timeout: a menu
        opened by a key stays open only if the program asked for it while the key was down (see
        key), and a sanitizer build's first menu, on a busy machine, can take longer than a
        tap. Whether the condition came to hold."""
        codes = [EVDEV_KEYS[name] for name in combo.split("+")]
        for code in codes:
            self.keycode(code, True)
        try:
            return wait_for(condition, "", timeout)
        except AssertionError:
            return False
        finally:
            for code in reversed(codes):
                self.keycode(code, False)
            time.sleep(0.05)

    def park(self):
        self.move(1023, 767)


GNOME_WINDOWS = """JSON.stringify(global.get_window_actors().map(actor => {
    const w = actor.meta_window, rect = r => [r.x, r.y, r.width, r.height];
    const frame = w.get_frame_rect();
    return {id: w.get_id(), title: w.get_title(), pid: w.get_pid(), frame: rect(frame),
            client: rect(w.frame_rect_to_client_rect(frame)), buffer: rect(w.get_buffer_rect()),
            // Mutter 16 (GNOME 48) no longer says; it frames X11 windows only.
            csd: w.is_client_decorated ? w.is_client_decorated() : w.get_client_type() != 1,
            x11: w.get_client_type() == 1,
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
        state = self.call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                          "org.gnome.Mutter.DisplayConfig", "GetCurrentState")
        connector = state[1][0][0][0]
        session = self.call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                            "org.gnome.Mutter.RemoteDesktop", "CreateSession")[0]
        self.session = session
        session_id = self.call("org.gnome.Mutter.RemoteDesktop", session,
                               "org.freedesktop.DBus.Properties", "Get", "ss",
                               "org.gnome.Mutter.RemoteDesktop.Session", "SessionId")[0]
        cast = self.call("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast",
                         "org.gnome.Mutter.ScreenCast", "CreateSession", "a{sv}",
                         {"remote-desktop-session-id": GLib.Variant("s", session_id)})[0]
        self.stream = self.call("org.gnome.Mutter.ScreenCast", cast,
                                "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor", "sa{sv}",
                                connector, {})[0]
        self._session("Start")
        self.held = set()
        # The first key of a session is lost.
        self.key("shift")

    def _session(self, method, signature=None, *args):
        return self.call("org.gnome.Mutter.RemoteDesktop", self.session,
                         "org.gnome.Mutter.RemoteDesktop.Session", method, signature, *args)

    def eval(self, code):
        ok, result = self.call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                               "s", code)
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
        self.eval(f"""global.get_window_actors().map(a => a.meta_window)
            .filter(w => w.get_id() == {window}).forEach(w => {{ {code} }})""")

    def focus(self, window):
        # Away and back: mutter moves a new Wayland window to its place only when the program
        # next draws, which a change of its active state makes it do.
        self.eval("global.display.unset_input_focus(global.get_current_time())")
        self._on_window(window, "w.activate(global.get_current_time())")
        # Keys sent before mutter has given the window the focus (an X11 one's comes back
        # through Xwayland) go nowhere.
        wait_for(lambda: self.eval("global.display.focus_window?.get_id() ?? null") == window,
                 "the window to take the focus", 10)
        # As at the session's start, the first key after the focus moved is now and then lost
        # (seen with an X11 window focused, and the second Return closing the box): a Shift tap
        # goes first.
        self.key("shift")

    def close(self, window):
        self._on_window(window, "w.delete(global.get_current_time())")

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
        self.call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                  "org.gnome.Shell.Screenshot", "Screenshot", "bbs", False, False, path)
        return ppm_screen(subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                                         capture_output=True).stdout)

    def pixel(self, x, y):
        """One pixel of the screen, asked for alone: a PNG of one pixel, whose one row's filter
        has no neighbours to subtract, so that its bytes after the filter's are the pixel."""
        path = os.path.join(self.run, "pixel.png")
        self.call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                  "org.gnome.Shell.Screenshot", "ScreenshotArea", "iiiibs", x, y, 1, 1, False,
                  path)
        with open(path, "rb") as png:
            data = png.read()
        chunks, at = {}, 8
        while at < len(data):
            length = int.from_bytes(data[at:at + 4], "big")
            kind = data[at + 4:at + 8]
            chunks[kind] = chunks.get(kind, b"") + data[at + 8:at + 8 + length]
            at += 12 + length
        return tuple(zlib.decompress(chunks[b"IDAT"])[1:4])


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
ANSWER_XML = """<node><interface name="org.dorvanta.Tests">
  <method name="answer"><arg type="s" direction="in"/></method>
</interface></node>"""


# QImage's formats of 32-bit pixels, by number, and where red, green and blue lie in each pixel's
# four bytes: 0xAARRGGBB words, little-endian (KWin 5 always), or bytes in RGBA order.
QIMAGE_CHANNELS = {4: (2, 1, 0), 5: (2, 1, 0), 6: (2, 1, 0), 16: (0, 1, 2), 17: (0, 1, 2),
                   18: (0, 1, 2)}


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
        self.input = subprocess.Popen([os.environ["DORVANTA_FAKE_INPUT"]], stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, text=True, bufsize=1)
        # KWin's scripts answer through a call to this connection.
        self.answers = []
        interface = Gio.DBusNodeInfo.new_for_xml(ANSWER_XML).interfaces[0]
        self.bus.register_object("/dorvanta", interface, self._answered, None, None)
        self.scripts = 0
        self.x = None  # a connection to Xwayland, for X11 windows' client areas
        # The X server KWin shows its output on, where it runs on one (see on-desktop).
        self.x_screen = os.environ.get("DORVANTA_KWIN_SCREEN")

    def _answered(self, connection, sender, path, interface, method, parameters, invocation):
        self.answers.append(parameters.unpack()[0])
        invocation.return_value(None)

    def script(self, code):
        """Runs JavaScript in KWin and returns what it passed to answer()."""
        self.scripts += 1
        name = f"dorvanta-{self.scripts}"
        path = os.path.join(self.run, name + ".js")
        with open(path, "w") as script:
            script.write(f"""function answer(value, error) {{
    callDBus("{self.bus.get_unique_name()}", "/dorvanta", "org.dorvanta.Tests", "answer",
             JSON.stringify({{value: value === undefined ? null : value, error: error}}));
}}
try {{
{KWIN_PRELUDE}{code}
}} catch (error) {{
    answer(null, String(error));
}}
""")
        number = self.call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "loadScript",
                           "ss", path, name)[0]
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
        wait_for(lambda: context.iteration(False) or self.answers, "an answer from KWin", 10)
        self.call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript", "s",
                  name)
        os.remove(path)
        answer = json.loads(self.answers.pop(0))
        if answer.get("error"):
            raise RuntimeError(f"KWin's script failed: {answer['error']}")
        return answer["value"]

    def windows(self):
        windows = self.script(KWIN_WINDOWS)
        captions = {w["title"] for w in windows}
        for w in windows:
            # The client area: a Wayland window's surface, framed by KWin; an X11 window's, as
            # its X server says where KWin names the window (KWin 6, which does not, has its
            # surface there too).
            w["client"] = self._x11_client(w["windowId"]) if w["windowId"] else w["buffer"]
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
        active = self.script("""const active = "activeWindow" in workspace ?
    workspace.activeWindow : workspace.activeClient;
answer(active ? active.internalId.toString() : null);""")
        return f"active: {active}\n" + json.dumps(self.windows(), indent=1)

    def layout_width(self):
        """The width of the desktop in the units windows are placed in: logical pixels."""
        return self.script("answer(workspace.virtualScreenSize.width);")

    def _x11_client(self, window):
        if self.x is None:
            self.x = xdisplay.Display()
        w = self.x.create_resource_object("window", window)
        at = w.translate_coords(self.x.screen().root, 0, 0)
        size = w.get_geometry()
        return [-at.x, -at.y, size.width, size.height]

    def _on_window(self, window, code):
        self.script(f"""for (const c of windowList())
    if (c.internalId.toString() == "{window}") {{ {code} }}
answer(null);""")

    def focus(self, window):
        self._on_window(window, "activate(c);")

    def close(self, window):
        self._on_window(window, "c.closeWindow();")

    def move_window(self, window, x, y):
        self._on_window(window, f"""const r = c.frameGeometry;
c.frameGeometry = {{x: {x}, y: {y}, width: r.width, height: r.height}};""")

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
            meta = self.call("org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                             "org.kde.KWin.ScreenShot2", method, signature + "h", *args, 0,
                             fds=fds)[0]
        finally:
            for fd in fds.steal_fds():
                os.close(fd)
        reader.join()
        return meta, data

    def screen(self):
        """The screen in its physical pixels: KWin's output window on its X server where KWin
        runs on one, else what KWin says it shows."""
        if self.x_screen:
            return ppm_screen(subprocess.run(
                ["import", "-display", self.x_screen, "-window", "root", "-depth", "8", "ppm:-"],
                check=True, capture_output=True).stdout)
        meta, data = self._capture("CaptureActiveScreen", "a{sv}",
                                   {"native-resolution": GLib.Variant("b", True)})
        width, height, stride = meta["width"], meta["height"], meta["stride"]
        red, green, blue = kwin_channels(meta)
        rgb = bytearray(width * height * 3)
        for row in range(height):
            line = data[row * stride:row * stride + width * 4]
            start = row * width * 3
            rgb[start:start + width * 3:3] = line[red::4]
            rgb[start + 1:start + width * 3:3] = line[green::4]
            rgb[start + 2:start + width * 3:3] = line[blue::4]
        return rfb.Screen(width, height, rgb)

    def pixel(self, x, y):
        """One pixel of the screen, asked for alone."""
        if self.x_screen:
            return ppm_screen(subprocess.run(
                ["import", "-display", self.x_screen, "-window", "root", "-crop", f"1x1+{x}+{y}",
                 "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout).pixel(0, 0)
        meta, data = self._capture("CaptureArea", "iiuua{sv}", x, y, 1, 1, {})
        return tuple(data[channel] for channel in kwin_channels(meta))
