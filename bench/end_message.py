#!/usr/bin/python3
"""How soon the end message follows the end of the work, through the
program's menus on a pseudo-terminal: for a pack, an extraction and the
backup, from the exit of the program's child (the command interpreter that
ran the packer; the backup's last child is arj's test) until the end
message is on the screen; for the archive copy, which the program does
itself, from the close of the copied file until "fertig!" is. COMSPEC names
a wrapper that notes the child's exit time (its own start-up comes before
the packer runs and is not counted). Goal: 10 ms. Prints one line per run:
the work's name, the milliseconds.

  end_message.py ZORBEL PROGDIR SOURCE-DIR WORK-DIR RUNS

SOURCE-DIR is the tree to pack and back up (archives go to the settings'
PackDir); WORK-DIR holds the ARJ archive DATEN.ARJ to extract and copy;
the targets are made beside WORK-DIR (DOS paths C:\\ZIEL, C:\\KOPIE: the
drive C: is WORK-DIR's parent).
"""
import ctypes
import os
import shutil
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import menu_flows  # noqa: E402
from pty_screen import PtyScreen  # noqa: E402

IN_CLOSE_WRITE = 0x8


def comspec_wrapper(prog, ends):
    path = os.path.join(prog, "zcmd-timed")
    with open(path, "w") as f:
        f.write('#!/bin/bash\n"${0%/*}/zcmd" "$@"\nstatus=$?\n'
                f'printf \'%s\\n\' "$EPOCHREALTIME" >>\'{ends}\'\nexit $status\n')
    os.chmod(path, 0o755)
    return path


def last_end(ends):
    with open(ends) as f:
        return float(f.read().split()[-1])


def realtime_of(monotonic):
    return time.time() - (time.monotonic() - monotonic)


class CloseWatch:
    """The time a file in a directory was last closed after writing
    (inotify), noted the moment the screen's reader sees it."""

    def __init__(self, s, directory):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0 or self.libc.inotify_add_watch(self.fd, directory.encode(), IN_CLOSE_WRITE) < 0:
            raise OSError(ctypes.get_errno(), "inotify")
        self.closed = None
        s.watches[self.fd] = self.note

    def note(self, fd):
        t = time.time()
        data = os.read(fd, 65536)
        at = 0
        while at < len(data):
            _, mask, _, length = struct.unpack_from("iIII", data, at)
            if mask & IN_CLOSE_WRITE:
                self.closed = t
            at += 16 + length

    def close(self, s):
        del s.watches[self.fd]
        os.close(self.fd)


def fresh(path):
    if os.path.exists(path):
        shutil.rmtree(path)
    os.makedirs(path)


def main():
    zorbel, prog, source, work, runs = sys.argv[1:5] + [int(sys.argv[5])]
    root = os.path.dirname(work)
    ends = os.path.join(prog, "ends")
    env = {"COMSPEC": comspec_wrapper(prog, ends), "ARJ_SW": "-y"}
    os.environ["ZB_BENCH_ENDS"] = ends
    rows = []

    s = PtyScreen([zorbel], source, env)
    try:
        s.wait_for(menu_flows.MAIN)
        archives = os.path.join(root, "ARCHIV")
        for i in range(runs + 1):
            fresh(archives)
            _, seen = menu_flows.pack_directory(s)
            pack = (realtime_of(seen) - last_end(ends)) * 1000
            _, seen = menu_flows.backup(s, prog)
            backup = (realtime_of(seen) - last_end(ends)) * 1000
            if i:  # the first round warms up
                rows += [("pack", pack), ("backup", backup)]
    finally:
        s.close()

    s = PtyScreen([zorbel], work, env)
    try:
        s.wait_for(menu_flows.MAIN)
        target, copies = os.path.join(root, "ZIEL"), os.path.join(root, "KOPIE")
        for i in range(runs + 1):
            fresh(target)
            _, seen = menu_flows.extract(s, "D", "C:\\ZIEL")
            extraction = (realtime_of(seen) - last_end(ends)) * 1000
            fresh(copies)
            watch = CloseWatch(s, copies)
            _, seen = menu_flows.copy(s, "D", "C:\\KOPIE")
            watch.close(s)
            if watch.closed is None:
                raise RuntimeError("the copy was never closed")
            copy = (realtime_of(seen) - watch.closed) * 1000
            if i:
                rows += [("extraction", extraction), ("copy", copy)]
    finally:
        s.close()
    for name, ms in rows:
        print(f"{name} {ms:.3f}")


main()
