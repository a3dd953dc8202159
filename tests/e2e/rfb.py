# SPDX-License-Identifier: MIT
"""A small RFB (VNC) client: real pointer and key input for a Wayland compositor served by a VNC
server, and screenshots of its output. Protocol 3.8, security type None, raw encoding, and the
screen's new size where it changes."""

import socket
import struct
import subprocess

# X keysyms of the keys the tests press.
KEYSYMS = {"F2": 0xFFBF, "F10": 0xFFC7, "Return": 0xFF0D, "Alt": 0xFFE9}
BUTTONS = {1: 1, 2: 2, 3: 4}  # left, middle, right: bits of the button mask
DESKTOP_SIZE = -223  # the pseudo-encoding of a new screen size


class Screen:
    """One frame of the screen, 8-bit RGB."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.raw = width, height, rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i : i + 3])

    def save(self, path, box):
        x, y, w, h = box
        subprocess.run(
            [
                "convert",
                "-size",
                f"{self.width}x{self.height}",
                "-depth",
                "8",
                "rgb:-",
                "-crop",
                f"{w}x{h}+{x}+{y}",
                "+repage",
                path,
            ],
            input=bytes(self.raw),
            check=True,
        )


class Vnc:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        # A server that stops answering fails the test that asked, rather than holding it.
        self.sock.settimeout(30)
        self.sock.connect(path)
        if self._read(12) != b"RFB 003.008\n":
            raise RuntimeError("not an RFB 3.8 server")
        self.sock.sendall(b"RFB 003.008\n")
        types = self._read(self._read(1)[0])
        if 1 not in types:
            raise RuntimeError("the server wants a password")
        self.sock.sendall(b"\x01")
        if struct.unpack(">I", self._read(4))[0] != 0:
            raise RuntimeError("the server refused the connection")
        self.sock.sendall(b"\x01")  # shared
        self.width, self.height = struct.unpack(">HH", self._read(4))
        self._read(16)
        self._read(struct.unpack(">I", self._read(4))[0])
        # 32 bits a pixel, little-endian, true colour: bytes blue, green, red, unused.
        self.sock.sendall(struct.pack(">B3xBBBBHHHBBB3x", 0, 32, 24, 0, 1, 255, 255, 255, 16, 8, 0))
        # Raw pixels; and the screen's new size, should it change (wayvnc 0.9 closes the connection
        # of a client that cannot be told).
        self.sock.sendall(struct.pack(">BxHii", 2, 2, 0, DESKTOP_SIZE))
        self.buttons = 0
        self.x = self.y = 0

    def _read(self, n):
        data = bytearray()
        while len(data) < n:
            try:
                chunk = self.sock.recv(n - len(data))
            except TimeoutError:
                raise TimeoutError("the VNC server did not answer for 30 s") from None
            if not chunk:
                raise ConnectionError("the VNC server closed the connection")
            data += chunk
        return bytes(data)

    def move(self, x, y):
        self.x, self.y = x, y
        self.sock.sendall(struct.pack(">BBHH", 5, self.buttons, x, y))

    def button(self, number, down):
        bit = BUTTONS[number]
        self.buttons = self.buttons | bit if down else self.buttons & ~bit
        self.sock.sendall(struct.pack(">BBHH", 5, self.buttons, self.x, self.y))

    def key(self, name, down):
        sym = KEYSYMS.get(name, ord(name) if len(name) == 1 else None)
        self.sock.sendall(struct.pack(">BBxxI", 4, 1 if down else 0, sym))

    def tap(self, combo):
        """Presses and releases a key, or keys joined by '+' in order (alt+u)."""
        names = ["Alt" if n == "alt" else n for n in combo.split("+")]
        for name in names:
            self.key(name, True)
        for name in reversed(names):
            self.key(name, False)

    def _update(self, x, y, w, h):
        """The rectangles of the server's answer to a request for a box of the screen: (x, y,
        width, height, 32-bit pixels); None where the answer was the screen's new size."""
        self.sock.sendall(struct.pack(">BBHHHH", 3, 0, x, y, w, h))
        while True:
            kind = self._read(1)[0]
            if kind == 0:
                break
            if kind == 2:  # bell
                continue
            if kind == 3:  # cut text
                self._read(struct.unpack(">3xI", self._read(7))[0])
                continue
            raise RuntimeError(f"unexpected RFB message {kind}")
        count = struct.unpack(">xH", self._read(3))[0]
        rectangles, resized = [], False
        for _ in range(count):
            rx, ry, rw, rh, encoding = struct.unpack(">HHHHi", self._read(12))
            if encoding == DESKTOP_SIZE:
                self.width, self.height, resized = rw, rh, True
            elif encoding == 0:
                rectangles.append((rx, ry, rw, rh, self._read(rw * rh * 4)))
            else:
                raise RuntimeError(f"unexpected encoding {encoding}")
        # Once the screen changed its size, the box asked for may lie elsewhere: asked again.
        return None if resized else rectangles

    def _answered(self, box):
        """The server's answer to a request for a box of the screen (a function of the screen's
        size), asked again after the screen changed its size meanwhile."""
        for _ in range(10):
            if (rectangles := self._update(*box())) is not None:
                return rectangles
        raise RuntimeError(
            f"the screen changed its size 10 times in a row (now {self.width} x " f"{self.height})"
        )

    def pixel(self, x, y):
        """One pixel of the screen, asked for alone."""
        for *_, data in self._answered(lambda: (x, y, 1, 1)):
            pixel = (data[2], data[1], data[0])
        return pixel

    def screen(self):
        rectangles = self._answered(lambda: (0, 0, self.width, self.height))
        rgb = bytearray(self.width * self.height * 3)
        for x, y, w, h, data in rectangles:
            for row in range(h):
                line = data[row * w * 4 : (row + 1) * w * 4]
                start = ((y + row) * self.width + x) * 3
                rgb[start : start + w * 3 : 3] = line[2::4]
                rgb[start + 1 : start + w * 3 : 3] = line[1::4]
                rgb[start + 2 : start + w * 3 : 3] = line[0::4]
        return Screen(self.width, self.height, rgb)
