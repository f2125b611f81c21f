#!/usr/bin/python3
"""The backup from the program's menu on a pseudo-terminal: from the Enter
at " Starten ? " until the end message of a sound backup is on the screen
(arj's volumes, their test, the images). Peer, in turn with ours: the same
"arj a -r -I1 -v1440" alone. Prints one line per pair: our seconds, the
peer's seconds, our peak memory in KB.

  backup_menu.py ZORBEL TREE PROGDIR RUNS
"""
import glob
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import menu_flows  # noqa: E402
from pty_screen import PtyScreen  # noqa: E402


def peer(tree, where):
    for f in glob.glob(os.path.join(where, "*")):
        os.remove(f)
    t0 = time.monotonic()
    subprocess.run(["arj", "a", "-r", "-I1", "-v1440", os.path.join(where, "DATEN")], cwd=tree,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
    return time.monotonic() - t0


def main():
    zorbel, tree, prog, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    where = os.path.join(os.path.dirname(prog), "peer")
    os.makedirs(where, exist_ok=True)
    os.environ["ARJ_SW"] = "-y"  # arj's volume questions answered, in both
    s = PtyScreen([zorbel], tree)
    try:
        s.wait_for(menu_flows.MAIN)
        menu_flows.time_pairs(s, runs, lambda: peer(tree, where), lambda: menu_flows.backup(s, prog))
    finally:
        s.close()


main()
