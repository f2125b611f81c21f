#!/usr/bin/python3
"""Start-up to the full first screen: from starting the program on an 80x25
pseudo-terminal until the main menu's last item is on the screen, against
a bare ncurses program that draws one full screen with the same words.
Ours and the peer in turn, each a fresh start. Prints one line per pair:
our seconds, the peer's seconds, our peak memory in KB at the menu.

  startup.py ZORBEL BARESCREEN DIR RUNS
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from pty_screen import PtyScreen  # noqa: E402

TEXT = "Programm verlassen"


def start(argv, cwd):
    t0 = time.monotonic()
    s = PtyScreen(argv, cwd)
    try:
        seen = s.wait_for(TEXT)
        kb = s.peak_kb()
        return seen - t0, kb
    finally:
        s.close()


def main():
    zorbel, bare, where, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    start([zorbel], where)
    start([bare], where)
    for _ in range(runs):
        ours, kb = start([zorbel], where)
        peer, _ = start([bare], where)
        print(f"{ours:.6f} {peer:.6f} {kb}")


main()
