# SPDX-License-Identifier: MIT
"""The Wayland wire format, as the tests' own small clients and proxy speak it: messages of
32-bit little-endian words, an object id and a word of size and opcode first; strings and arrays
as a length and padded bytes; file descriptors beside the bytes, on a Unix socket."""

import array
import os
import socket
import struct

DISPLAY = 1  # the wl_display object, id 1 on every connection
SYNC, GET_REGISTRY = 0, 1  # wl_display's requests
ERROR, DELETE_ID = 0, 1  # wl_display's events
BIND = 0  # wl_registry's request
GLOBAL = 0  # wl_registry's event
DONE = 0  # wl_callback's event
MAX_FDS = 28  # as libwayland sends at most at once


def display_path():
    """The socket of the compositor at $WAYLAND_DISPLAY."""
    path = os.environ["WAYLAND_DISPLAY"]
    return path if path.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], path)


def message(target, opcode, payload=b""):
    return struct.pack("<II", target, (8 + len(payload)) << 16 | opcode) + payload


def string(text):
    """A string argument: its length with the closing NUL, the bytes, padded to a word."""
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def read_string(payload, at):
    """A string or array argument at an offset: its text, and the offset past it."""
    (length,) = struct.unpack_from("<I", payload, at)
    text = payload[at + 4 : at + 4 + length - 1].decode()
    return text, at + 4 + (length + 3) // 4 * 4


def named_interface(payload):
    """The name, interface and version that a wl_registry.global event and a bind request both
    begin with, and the offset of the version, for one who changes it."""
    (name,) = struct.unpack_from("<I", payload)
    interface, at = read_string(payload, 4)
    (version,) = struct.unpack_from("<I", payload, at)
    return name, interface, version, at


def bind(registry, name, interface, version, new):
    return message(
        registry,
        BIND,
        struct.pack("<I", name) + string(interface) + struct.pack("<II", version, new),
    )


def split(buffer):
    """The whole messages at the start of a buffer as (object, opcode, payload), and the rest."""
    messages, at = [], 0
    while len(buffer) - at >= 8:
        target, word = struct.unpack_from("<II", buffer, at)
        size = word >> 16
        if size < 8:
            # No message is shorter than its header: past it the stream cannot be followed.
            raise ValueError(f"a Wayland message of {size} bytes, for object {target}")
        if len(buffer) - at < size:
            break
        messages.append((target, word & 0xFFFF, buffer[at + 8 : at + size]))
        at += size
    return messages, buffer[at:]


def receive(side):
    """What came on a socket: the bytes (none once the other end has gone) and the file
    descriptors sent with them."""
    data, fds, _, _ = socket.recv_fds(side, 65536, 253)
    return data, fds


def send(side, data, fds):
    """Sends bytes and file descriptors; the descriptors go with the first bytes, never after
    the message that carries them, at most as many at once as libwayland takes, and are closed
    here once sent."""
    while data:
        batch, fds = fds[:MAX_FDS], fds[MAX_FDS:]
        ancillary = (
            [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", batch))] if batch else []
        )
        sent = side.sendmsg([data[:1] if fds else data], ancillary)
        for fd in batch:
            os.close(fd)
        data = data[sent:]
    return fds
