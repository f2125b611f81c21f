#!/usr/bin/python3
"""A mixed tree for the packing benchmarks, about MEGABYTES in all:
text files of 1 KB to 1 MB (slices of a text pool), machine code (the
system's own libraries and programs, in slices), incompressible bytes, a
run of small files in one directory and one large text file of 22 MB.
The same arguments give the same tree on the same system.

  make_mixed.py DIR MEGABYTES
"""
import os
import random
import sys

root, megabytes = sys.argv[1], int(sys.argv[2])
total = megabytes << 20
rnd = random.Random(7)

words = ["".join(rnd.choice("abcdefghijklmnopqrstuvwxyzäöü ") for _ in range(rnd.randrange(2, 12)))
         for _ in range(6000)]
pool = " ".join(rnd.choice(words) for _ in range(1500000)).encode()


def code_pool(limit):
    """Machine code: the system's libraries, read up to `limit` bytes."""
    out, size = [], 0
    for base in ("/usr/lib/x86_64-linux-gnu", "/usr/bin"):
        for name in sorted(os.listdir(base)):
            path = os.path.join(base, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            try:
                with open(path, "rb") as f:
                    data = f.read(4 << 20)
            except OSError:
                continue
            out.append(data)
            size += len(data)
            if size >= limit:
                return b"".join(out)
    return b"".join(out)


code = code_pool(min(total // 4, 256 << 20))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def text(size):
    out = bytearray()
    while len(out) < size:
        at = rnd.randrange(0, len(pool) - 1)
        out += pool[at:at + size - len(out)]
    return bytes(out)


def slice_of(data, size):
    at = rnd.randrange(0, max(1, len(data) - size))
    return data[at:at + size]


budget = {"text": total * 40 // 100, "code": total * 25 // 100, "random": total * 15 // 100,
          "small": total * 5 // 100}
write(os.path.join(root, "gross", "Protokoll.txt"), text(22 << 20))
n = 0
for kind, left in budget.items():
    while left > 0:
        if kind == "small":
            size = rnd.randrange(200, 4000)
            path = os.path.join(root, "klein", f"D{n:06d}.txt")
            data = text(size)
        else:
            size = min(left, int(rnd.lognormvariate(10.5, 1.6)) + 100, 4 << 20)
            path = os.path.join(root, kind, f"Ordner {n % 37:02d}", f"Datei_{n:06d}.bin")
            data = text(size) if kind == "text" else slice_of(code, size) if kind == "code" else rnd.randbytes(size)
        write(path, data)
        left -= len(data)
        n += 1
