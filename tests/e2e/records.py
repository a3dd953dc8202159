# SPDX-License-Identifier: MIT
"""What a program under test said, and what explains a wait that timed out.

A start that asks for it (LOGGING) has the Wayland library log its protocol (WAYLAND_DEBUG=1) into
the program's standard error; the log is kept in a file of its own, beside what the program said.
The others run the program as a player's desktop starts it: the log slows every request and
changes the order in which the program's threads meet."""

import os
import re
import shutil
import subprocess

# What LeakSanitizer prints of the suppressions it used, in a sanitizer build: not a complaint.
SUPPRESSIONS = re.compile(r"-+\nSuppressions used:\n.*?\n-+\n", re.S)
# A line of the Wayland library's protocol log: its time first, in milliseconds (libwayland up
# to 1.23) or as the time of day (1.26: [03:00:04.000081]).
PROTOCOL = re.compile(r"^\[(?: *\d+\.\d+|\d\d:\d\d:\d\d\.\d+)\] .*(\n|$)", re.M)
LOGGING = {"WAYLAND_DEBUG": "1"}
# The window surfaces LeakSanitizer kept out as libwayland's (lsan.supp), by its list of the
# suppressions used; and the events of the protocol log that name a surface the program had
# destroyed by the time they were dispatched (the library passes nil), each of which makes
# libwayland keep that surface. Only the program's own log has them: a kept surface is one whose
# event the program read before destroying the surface and dispatched after.
KEPT_SURFACES = re.compile(r"^ *(\d+) +\d+ QtWaylandClient::QWaylandDisplay::createSurface$", re.M)
NAMING_DESTROYED = re.compile(r"\bwl_(?:keyboard|pointer)[#@]\d+\.(?:enter|leave)\(\d+, nil\b")


def unexplained_surfaces(kept_out, protocol):
    """A complaint where LeakSanitizer kept out more window surfaces than the protocol log has
    events naming destroyed ones: those the library's behaviour does not explain."""
    kept = sum(int(n) for block in kept_out for n in KEPT_SURFACES.findall(block))
    explained = len(NAMING_DESTROYED.findall(protocol))
    if kept <= explained:
        return ""
    return (
        f"{kept} window surfaces kept out as libwayland's, of which the protocol log "
        f"explains {explained}"
    )


def said(stderr_path):
    """What the program said on standard error, its own words only, and LeakSanitizer's list of
    the toolkit's leaks it kept out. Where the program logged its protocol, window surfaces kept
    out that the log does not explain are said too, as a leak; where it did not, they are taken
    as lsan.supp takes them. The protocol log goes to the file beside (.protocol)."""
    with open(stderr_path, "rb") as stderr:
        text = stderr.read().decode(errors="replace")
    protocol = "".join(m.group(0) for m in PROTOCOL.finditer(text))
    if protocol:
        with open(protocol_path(stderr_path), "w") as log:
            log.write(protocol)
    words = PROTOCOL.sub("", text)
    kept_out = SUPPRESSIONS.findall(words)
    unexplained = unexplained_surfaces(kept_out, protocol) if protocol else ""
    own = "\n".join(filter(None, (SUPPRESSIONS.sub("", words).strip(), unexplained)))
    return own, kept_out


def protocol_path(stderr_path):
    return os.path.splitext(stderr_path)[0] + ".protocol"


def explain(desktop, path, stderr_path=None, why=""):
    """Saves what explains a wait that timed out, while it lasts: the screen (PNG), what timed
    out, the windows as the desktop lists them with the one it has given the focus, the X
    server's window tree where there is one (.txt), and the program's protocol log so far
    (.protocol)."""
    saved = []
    try:
        screen = desktop.screen()
        screen.save(path + ".png", (0, 0, screen.width, screen.height))
        saved.append(path + ".png")
    except Exception as error:  # a desktop gone is what a failure may be about
        print(f"     the screen could not be read: {error}", flush=True)
    with open(path + ".txt", "w") as out:
        out.write(why + "\n" if why else "")
        describe = getattr(desktop, "describe", None)
        try:
            out.write(describe() + "\n" if describe else "")
        except Exception as error:
            out.write(f"the desktop could not list its windows: {error}\n")
        if os.environ.get("DISPLAY"):
            tree = subprocess.run(
                ["xwininfo", "-root", "-tree"], capture_output=True, text=True, timeout=20
            )
            out.write("The X server's windows:\n" + tree.stdout + tree.stderr)
    saved.append(path + ".txt")
    if stderr_path and os.path.exists(stderr_path):
        said(stderr_path)
        if os.path.exists(protocol_path(stderr_path)):
            shutil.copy(protocol_path(stderr_path), path + ".protocol")
            saved.append(path + ".protocol")
    print("     saved " + ", ".join(saved), flush=True)
