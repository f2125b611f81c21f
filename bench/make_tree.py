#!/usr/bin/python3
"""Builds the directory trees of the size benchmarks. Files get their size
by ftruncate (no data is written; sizes as `du -sb` counts them), names as
Linux trees have them (lower case and longer than 8.3, with some valid 8.3
names among them).

  make_tree.py spread ROOT FILES DIRS   DIRS directories, in groups of 100
                                        (one top directory, 99 below it),
                                        FILES/DIRS files in each
  make_tree.py flat ROOT FILES          FILES files in one directory
  make_tree.py siblings ROOT N          N directories side by side, one file each
  make_tree.py chain ROOT N             N directories, each inside the one before,
                                        one file each (deeper than a path can name)
"""
import os
import random
import sys

rnd = random.Random(1)


def files(d, first, count, dir_fd=None):
    for n in range(first, first + count):
        name = f"datei_{n:07d}.txt" if n % 3 else f"D{n:07d}.DAT"
        path = name if dir_fd is not None else os.path.join(d, name)
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644, dir_fd=dir_fd)
        os.ftruncate(fd, rnd.randrange(0, 3000))
        os.close(fd)


def main():
    shape, root = sys.argv[1], sys.argv[2]
    os.makedirs(root, exist_ok=True)
    if shape == "spread":
        total, dirs = int(sys.argv[3]), int(sys.argv[4])
        per, n = total // dirs, 0
        for top in range(dirs // 100):
            for sub in range(100):
                d = os.path.join(root, f"projekt_{top:04d}")
                if sub:
                    d = os.path.join(d, f"Unterordner {sub:02d}")
                os.mkdir(d)
                files(d, n, per)
                n += per
    elif shape == "flat":
        files(root, 0, int(sys.argv[3]))
    elif shape == "siblings":
        for i in range(int(sys.argv[3])):
            d = os.path.join(root, f"verzeichnis_{i:05d}")
            os.mkdir(d)
            files(d, i, 1)
    elif shape == "chain":
        # Relative to each level's descriptor: the path of the deepest
        # level is longer than the system lets a path be.
        at = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
        for i in range(int(sys.argv[3])):
            os.mkdir(f"ebene_{i:04d}", dir_fd=at)
            below = os.open(f"ebene_{i:04d}", os.O_RDONLY | os.O_DIRECTORY, dir_fd=at)
            os.close(at)
            at = below
            files(None, i, 1, dir_fd=at)
        os.close(at)
    else:
        sys.exit(f"make_tree.py: unknown shape {shape}")


main()
