#!/usr/bin/python3
"""Formatting A.IMG from the program's menu, on a pseudo-terminal: from the
Enter that confirms the formatting to "Formatierung OK." on the screen.
Peer, in turn with ours: dd writing the image's 2880 sectors one by one and
mkfs.fat laying down the same FAT12 file system. Prints one line per pair:
our seconds, the peer's seconds, our peak memory in KB.

  format_menu.py ZORBEL TREE-DIR IMAGE RUNS
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import menu_flows  # noqa: E402
from pty_screen import PtyScreen  # noqa: E402


def peer(image):
    t0 = time.monotonic()
    subprocess.run(["dd", "if=/dev/zero", f"of={image}", "bs=512", "count=2880", "status=none"], check=True)
    subprocess.run(["mkfs.fat", "-F", "12", "-M", "0xF0", "-r", "224", "-s", "1", "-f", "2", "-S", "512", image],
                   check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - t0


def main():
    zorbel, tree, image, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    s = PtyScreen([zorbel], tree)
    try:
        s.wait_for("Dateien/Verzeichnisse packen")
        rows = []
        for i in range(runs + 1):  # the first pair warms up
            with open(image, "wb") as f:
                f.write(os.urandom(1474560))
            if "Disketten formatieren" not in s.text():
                s.send(b"d")
                s.wait_for("Disketten formatieren")
            s.send(b"d")
            s.wait_for("ACHTUNG! Alle Daten")
            time.sleep(0.1)
            sent = s.send(b"\r")
            ours = s.wait_for("Formatierung OK.") - sent
            s.send(b"\x1b")
            end = time.monotonic() + 10
            while "Formatierung OK." in s.text() and time.monotonic() < end:
                s.pump(0.02)
            p = peer(image + ".peer")
            if i:
                rows.append((ours, p))
        menu_flows.print_pairs(s, rows)
    finally:
        s.close()


main()
