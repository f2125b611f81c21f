#!/usr/bin/python3
"""Kopieren from the program's menu on a pseudo-terminal: from the Enter at
"Kopieren nach:" until "fertig!" is on the screen. Peer, in turn with ours:
cp of the same archive followed by sync of the copy (ours says "fertig!"
only once the copy is on the medium). Prints one line per pair: our
seconds, the peer's seconds, our peak memory in KB.

  copy_menu.py ZORBEL WORKDIR ARCHIVE TARGETDIR PEERDIR RUNS
(TARGETDIR is C:\\KOPIE on the program's drive C:.)
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import menu_flows  # noqa: E402
from pty_screen import PtyScreen  # noqa: E402


def fresh(directory):
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)


def peer(archive, where):
    fresh(where)
    copy = os.path.join(where, os.path.basename(archive))
    t0 = time.monotonic()
    subprocess.run(["cp", archive, copy], check=True)
    subprocess.run(["sync", copy], check=True)
    return time.monotonic() - t0


def main():
    zorbel, work, archive, target, where, runs = sys.argv[1:6] + [int(sys.argv[6])]
    s = PtyScreen([zorbel], work)
    try:
        s.wait_for(menu_flows.MAIN)
        def ours():
            fresh(target)
            times = menu_flows.copy(s, os.path.basename(archive)[0], "C:\\KOPIE")
            with open(archive, "rb") as a, open(os.path.join(target, os.path.basename(archive)), "rb") as b:
                if a.read() != b.read():
                    raise RuntimeError("the program's copy differs")
            return times

        menu_flows.time_pairs(s, runs, lambda: peer(archive, where), ours)
    finally:
        s.close()


main()
