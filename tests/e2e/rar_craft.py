#!/usr/bin/python3
# rar_craft.py OUT NAME DATA [NAME DATA...]: writes a RAR 1.5-4.x archive of
# stored files with exactly these names (as UTF-8 bytes, "/" kept), which
# our writer would refuse to make, e.g. a name with "..".
import struct, sys, zlib

def block(kind, flags, body, extra=b""):
    head = struct.pack("<BHH", kind, flags, 7 + len(body)) + body
    return struct.pack("<H", zlib.crc32(head) & 0xFFFF) + head + extra

out = b"Rar!\x1a\x07\x00" + block(0x73, 0, b"\0" * 6)
args = sys.argv[2:]
for name, data in zip(args[0::2], args[1::2]):
    name, data = name.encode("utf-8", "surrogateescape"), data.encode()
    body = struct.pack("<IIBIIBBHI", len(data), len(data), 0, zlib.crc32(data), 0x5A8E4000, 20, 0x30,
                       len(name), 0x20) + name
    out += block(0x74, 0x8000, body, data)
out += block(0x7B, 0x4000, b"")
open(sys.argv[1], "wb").write(out)
