#!/usr/bin/python3
"""A key pressed while the main screen sums a large tree: the time from the
key to the menu's answer on the screen (the pack submenu that "D" opens),
against the same key at the menu of an empty directory. Ours and the peer in
turn; each run a fresh program on a pseudo-terminal. Prints one line per
pair: our seconds, the peer's seconds, our peak memory in KB.

  key_latency.py ZORBEL BUSY-DIR IDLE-DIR RUNS
"""
import sys

sys.path.insert(0, __import__("os").path.dirname(__file__))
from pty_screen import PtyScreen  # noqa: E402

SUBMENU = "Einzelne Dateien packen"


def during_walk(zorbel, busy):
    for attempt in range(10):
        s = PtyScreen([zorbel], busy)
        try:
            # The walk begins a moment after the terminal is set up; the
            # key comes while it runs (one typed before it began would be
            # left for the menu and not end it). The screen is kept up to
            # date until the key, as at the idle menu: only what the key
            # brings is timed.
            s.wait_output()
            s.read_for(0.05)
            sent = s.send(b"D")
            seen = s.wait_for(SUBMENU)
            if "\u2265" in s.text():  # the size is marked as cut short
                return seen - sent, s.peak_kb()
        finally:
            s.close()
    raise RuntimeError("the walk always ended before the key came")


def at_idle_menu(zorbel, idle):
    s = PtyScreen([zorbel], idle)
    try:
        s.wait_for("Programm verlassen")
        s.read_for(0.1)
        sent = s.send(b"D")
        return s.wait_for(SUBMENU) - sent
    finally:
        s.close()


def main():
    zorbel, busy, idle, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    during_walk(zorbel, busy)
    at_idle_menu(zorbel, idle)
    for _ in range(runs):
        ours, kb = during_walk(zorbel, busy)
        peer = at_idle_menu(zorbel, idle)
        print(f"{ours:.6f} {peer:.6f} {kb}")


main()
