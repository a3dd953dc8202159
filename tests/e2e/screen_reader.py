# SPDX-License-Identifier: MIT
"""The real screen reader, Orca, on the tests' desktop, speaking through a speech-dispatcher of
its own into libao's null sink, and what it said, line by line, from its debug log.

Orca refuses to start while another Orca of the same user runs anywhere on the machine (it asks
pgrep), and CTest, like CI's three Debian legs in roots that share the kernel, runs desktops side
by side as root: each Orca runs in a process namespace of its own, where its pgrep sees none but
itself. Everything it needs (its settings, speech-dispatcher's configuration, a home) lives in
the test's folder; it ends with the session, by the processes' own ids."""

import json
import os
import pty
import re
import shutil
import signal
import subprocess
import threading
import time
import unicodedata

from Xlib import X

from desktops import wait_or_fail, wait_or_none

# The key Orca's commands are pressed with on the desktop keyboard layout (Insert is the other).
ORCA_MODIFIER = "KP_Insert"


def orca_version():
    """Orca's major release: 43 on Debian 12, 48 on 13, 51 on 14."""
    told = subprocess.run(["orca", "--version"], capture_output=True, text=True, timeout=30)
    return int(re.search(r"(\d+)\.\d+", told.stdout + told.stderr)[1])


def plain(text):
    """Spoken text with its punctuation and spacing aside, which Orca may change: lower case,
    words separated by one space, accents kept."""
    text = unicodedata.normalize("NFC", text).casefold()
    return " ".join(re.findall(r"\w+", text))


class ScreenReader:
    def __init__(self, desktop, folder, mouse_review=False):
        """Starts speech-dispatcher and then Orca, each in folders of its own under folder, and
        waits until Orca has said it is on. mouse_review: Orca speaks what the pointer is on."""
        self.desktop = desktop
        self.version = orca_version()
        self.lines = []  # Orca's debug log, line by line
        self.spoken = []  # (index in lines, text) of each SPEECH OUTPUT line
        self.lock = threading.Lock()
        self.processes = []
        self.folder = folder
        home = os.path.join(folder, "home")
        os.makedirs(home, exist_ok=True)
        # With no sound device, speech-dispatcher's default output blocks and Orca hangs after
        # its first sentence: the samples go to libao's null driver instead.
        with open(os.path.join(home, ".libao"), "w") as libao:
            libao.write("default_driver=null\n")
        self.environment = {
            k: v
            for k, v in os.environ.items()
            if not k.startswith(("SPEECHD_", "XDG_CONFIG_", "XDG_DATA_"))
        }
        self.environment.update(
            HOME=home,
            XDG_CONFIG_HOME=os.path.join(home, ".config"),
            XDG_DATA_HOME=os.path.join(home, ".local", "share"),
            XDG_CACHE_HOME=os.path.join(home, ".cache"),
        )
        try:
            self._start_speech(folder)
            self._start_orca(folder, mouse_review)
        except BaseException:
            self.end()
            raise

    def _start_speech(self, folder):
        config = os.path.join(folder, "speech-dispatcher")
        shutil.copytree("/etc/speech-dispatcher", config)
        with open(os.path.join(config, "speechd.conf"), "a") as conf:
            conf.write(
                '\nAudioOutputMethod "libao"\nDefaultModule espeak-ng\n' 'DefaultLanguage "pt"\n'
            )
        socket = os.path.join(folder, "speechd.sock")
        with open(os.path.join(folder, "speech-dispatcher.log"), "wb") as log:
            self.speech = subprocess.Popen(
                [
                    "speech-dispatcher",
                    "--run-single",
                    "--timeout",
                    "0",
                    "--config-dir",
                    config,
                    "--communication-method",
                    "unix_socket",
                    "--socket-path",
                    socket,
                    "--log-dir",
                    folder,
                    "--pid-file",
                    os.path.join(folder, "speechd.pid"),
                ],
                env=self.environment,
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=log,
            )
        self.processes.append(self.speech)
        wait_or_fail(lambda: os.path.exists(socket), "speech-dispatcher's socket")
        self.environment["SPEECHD_ADDRESS"] = "unix_socket:" + socket

    def _start_orca(self, folder, mouse_review):
        settings = {"enableMouseReview": mouse_review, "enableTutorialMessages": False}
        command = ["orca"]
        if self.version < 51:
            prefs = os.path.join(folder, "orca")
            os.makedirs(prefs)
            with open(os.path.join(prefs, "user-settings.conf"), "w") as conf:
                json.dump(
                    {
                        "general": settings,
                        "keybindings": {},
                        "pronunciations": {},
                        "profiles": {"default": {"profile": ["Default", "default"], **settings}},
                    },
                    conf,
                )
            command += ["--user-prefs", prefs]
        else:
            # Orca 51 has no folder of settings of its own: it keeps them in GSettings, here in
            # a key file of the session's own.
            self.environment["GSETTINGS_BACKEND"] = "keyfile"
            keyfile = os.path.join(self.environment["XDG_CONFIG_HOME"], "glib-2.0", "settings")
            os.makedirs(keyfile)
            with open(os.path.join(keyfile, "keyfile"), "w") as conf:
                conf.write(
                    f"[org/gnome/orca/default/mouse-review]\n"
                    f"enabled={str(mouse_review).lower()}\n"
                    f"[org/gnome/orca/default/speech]\nspeak-tutorial-messages=false\n"
                )
        # Orca's debug file is written through Python's buffering, line by line only on a
        # terminal: it writes to one, whose other side is read here.
        leader, follower = pty.openpty()
        self.log = open(os.path.join(folder, "orca.log"), "w")
        self.namespace = subprocess.Popen(
            [
                "unshare",
                "--pid",
                "--fork",
                "--kill-child",
                "--mount-proc",
                *command,
                "--debug-file=/dev/stdout",
            ],
            env=self.environment,
            stdin=subprocess.DEVNULL,
            stdout=follower,
            stderr=subprocess.STDOUT,
        )
        os.close(follower)
        self.processes.append(self.namespace)
        self.reader = threading.Thread(target=self._read, args=(leader,), daemon=True)
        self.reader.start()
        # Orca itself, the first process of its namespace, as the machine sees it.
        self.orca = wait_or_fail(self._orca_pid, "Orca to start", 10)
        self.wait_said(r"screen reader on|leitor de tela ativado", 0, "Orca to say it is on", 60)

    def _orca_pid(self):
        try:
            with open(f"/proc/{self.namespace.pid}/task/{self.namespace.pid}/children") as kids:
                children = kids.read().split()
        except FileNotFoundError:
            return None
        return int(children[0]) if children else None

    def _read(self, leader):
        pending = b""
        while True:
            try:
                chunk = os.read(leader, 65536)
            except OSError:  # the terminal's other side closed: Orca has ended
                break
            if not chunk:
                break
            pending += chunk
            *whole, pending = pending.split(b"\n")
            for line in whole:
                line = line.decode(errors="replace").rstrip("\r")
                self.log.write(line + "\n")
                self.log.flush()
                # Orca 43 and 48 follow the text with its voice as a dictionary (48's nested),
                # 51 with its voice's name.
                spoken = re.search(r"SPEECH OUTPUT: '(.*)' ?\{'established'", line) or re.search(
                    r"SPEECH OUTPUT: '(.*)'(\s+[^']*)?$", line
                )
                with self.lock:
                    if spoken and spoken[1].strip():
                        self.spoken.append((len(self.lines), spoken[1]))
                    self.lines.append(line)
        os.close(leader)

    def mark(self):
        """Where the log stands now: what is said later is said since the mark."""
        with self.lock:
            return len(self.lines)

    def said(self, since):
        """The texts Orca spoke since the mark, in order."""
        with self.lock:
            return [text for index, text in self.spoken if index >= since]

    def log_since(self, since, pattern):
        """The lines of Orca's log since the mark that match a pattern."""
        with self.lock:
            return [line for line in self.lines[since:] if re.search(pattern, line)]

    def heard(self, pattern, since, timeout=15.0):
        """The first text spoken since the mark whose plain form (see plain) matches the
        pattern, once it comes; None if it does not in time."""

        def spoken():
            return next(
                (text for text in self.said(since) if re.search(pattern, plain(text))), None
            )

        return wait_or_none(spoken, timeout)

    def wait_said(self, pattern, since, what, timeout=15.0):
        """As heard, failing the test where it is not said in time, with what was."""
        text = self.heard(pattern, since, timeout)
        if text is None:
            raise AssertionError(
                f"timed out waiting for Orca to say {what} (/{pattern}/); it "
                f"said {self.said(since)}"
            )
        return text

    def command(self, combo, presses=1):
        """An Orca command: the keys (shift+a) pressed with the Orca modifier held, once or
        twice in a row (a second press within Orca's double-click time is a command of its
        own)."""
        display = self.desktop.display
        *held, key = [self.desktop.keycode(name) for name in combo.split("+")]
        held.insert(0, self.desktop.keycode(ORCA_MODIFIER))
        for code in held:
            display.xtest_fake_input(X.KeyPress, code)
        for _ in range(presses):
            display.xtest_fake_input(X.KeyPress, key)
            display.xtest_fake_input(X.KeyRelease, key)
        for code in reversed(held):
            display.xtest_fake_input(X.KeyRelease, code)
        display.sync()

    def running(self):
        return self.namespace.poll() is None

    def end(self):
        """Ends Orca and speech-dispatcher, by their ids: TERM first, KILL after a few seconds
        (Orca 43 can hang in its own TERM handler). Orca's namespace, with anything Orca
        started in it, ends with Orca."""
        orca = getattr(self, "orca", None)
        for process, pid in (
            (getattr(self, "namespace", None), orca),
            (getattr(self, "speech", None), None),
        ):
            if process is None or process.poll() is not None:
                continue
            target = pid or process.pid
            with_kill = False
            try:
                os.kill(target, signal.SIGTERM)
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                with_kill = True
                os.kill(target, signal.SIGKILL)
                process.wait(timeout=10)
            except ProcessLookupError:
                process.wait(timeout=10)
            if with_kill:
                print(
                    f"     {os.path.basename(process.args[0]) if pid is None else 'Orca'} "
                    f"ignored SIGTERM for 5 s: killed",
                    flush=True,
                )
        if getattr(self, "reader", None):
            self.reader.join(5)
        if getattr(self, "log", None):
            self.log.close()
