"""A program on a pseudo-terminal of 80x25 with its screen kept by a
terminal emulator (pyte), for benchmarks that time what a user sees with a
millisecond clock: when a text appears after a key was sent."""
import fcntl
import os
import pty
import select
import signal
import struct
import termios
import time

import pyte


class PtyScreen:
    def __init__(self, argv, cwd, env=None):
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.ByteStream(self.screen)
        pid, fd = pty.fork()
        if pid == 0:
            # The size is the terminal's before the program starts, as in a
            # real terminal: a program that found it too small would refuse
            # the first keys.
            fcntl.ioctl(1, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(cwd)
            e = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
            e.update(env or {})
            os.execvpe(argv[0], argv, e)
        self.pid, self.fd = pid, fd
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.kill(pid, signal.SIGWINCH)
        self.status = None
        self.bytes_read = 0
        self.watches = {}

    def text(self):
        return "\n".join(self.screen.display)

    def pump(self, timeout):
        """Reads what the program wrote within `timeout` seconds; False at its end.
        A descriptor in `watches` that becomes readable meanwhile has its
        function called at once (with the descriptor)."""
        r, _, _ = select.select([self.fd, *self.watches], [], [], timeout)
        for fd in r:
            if fd in self.watches:
                self.watches[fd](fd)
        if self.fd not in r:
            return True
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            return False
        self.bytes_read += len(data)
        self.stream.feed(data)
        return True

    def wait_for(self, text, timeout=60.0):
        """Waits until `text` is on the screen; the monotonic time in
        seconds at which it was read."""
        end = time.monotonic() + timeout
        while text not in self.text():
            if time.monotonic() > end or not self.pump(0.05):
                raise RuntimeError(f"'{text}' did not appear; the screen:\n{self.text()}")
        return time.monotonic()

    def wait_output(self, timeout=60.0):
        """Waits for the first bytes the program writes (the terminal set
        up, often before anything shows)."""
        end = time.monotonic() + timeout
        while not self.bytes_read:
            if time.monotonic() > end or not self.pump(0.05):
                raise RuntimeError("the program wrote nothing")
        return time.monotonic()

    def read_for(self, seconds):
        """Keeps the screen up to date for `seconds` (in place of a sleep,
        so that what the program wrote meanwhile is not left for the time
        after the next key)."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not self.pump(max(0.0, end - time.monotonic())):
                break

    def go_back_to(self, text, gone, timeout=10.0):
        """Waits until `gone` has left the screen and `text` is on it (after
        a key that closes a box)."""
        end = time.monotonic() + timeout
        while gone in self.text() or text not in self.text():
            if time.monotonic() > end or not self.pump(0.02):
                raise RuntimeError(f"'{text}' did not come back; the screen:\n{self.text()}")

    def send(self, data):
        os.write(self.fd, data)
        return time.monotonic()

    def peak_kb(self):
        """The program's peak resident memory so far, in KB."""
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def close(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        # Drain so that the program is not held by a full terminal.
        end = time.monotonic() + 5
        while time.monotonic() < end:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
                break
            self.pump(0.02)
        os.close(self.fd)
