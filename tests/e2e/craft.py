#!/usr/bin/python3
# craft.py KIND OUT [ARGS...]: archives written byte by byte from the
# published format descriptions, for the crafted cases of the extraction
# tests (names no packer writes on purpose, headers that lie).
#   zip OUT SPEC...        stored members; SPEC is NAME=DATA with optional
#                          prefixes: "u:" UTF-8 flag, "d:" made by DOS,
#                          "r:" made by a Russian DOS (the name in CP866),
#                          "l:" a symbolic link (DATA its target),
#                          "local=NAME2:" another name in the local header,
#                          "sig:" a broken local header signature;
#                          DATA "@FILE" is that file's bytes
#   fakearj OUT NAME       a 47-byte ARJ main header with a right CRC
#   badarj OUT IN          IN with a 47-byte ARJ main header of a wrong CRC
#                          in front
#   arjname OUT IN OLD NEW IN with the entry name OLD (same length) made NEW,
#                          its header CRC made right
#   lzh0 OUT METHOD NAME=DATA...  a level-0 LHA archive, stored data
#                          under METHOD (e.g. -lh0-, or -lhz- that no
#                          reader knows)
#   lzh OUT LEVEL OS METHOD SPEC...  an LHA archive of headers of LEVEL (0,
#                          1 or 2) made on system OS ("M" MS-DOS, "U" Unix,
#                          "-" none), stored data under METHOD (-lh0-,
#                          -pm0-, ...); SPEC is NAME=DATA, NAME with \xNN
#                          for any byte and "/" between its parts, prefix
#                          "d:" a directory, "l:" a Unix link (DATA its
#                          target)
#   rar5 OUT NAME=DATA...  a RAR 5 archive of stored files (Unix host)
#   rar4lock OUT NAME=DATA a RAR 1.5-4.x archive whose file is encrypted
#   rar5lock OUT NAME=DATA...  a RAR 5 archive whose files are encrypted
#   rar4hlock OUT          a RAR 1.5-4.x archive whose headers are
#                          encrypted (what follows the main header is
#                          ciphertext to any reader without the password)
#   rar4solid OUT SPEC...  a solid RAR 1.5-4.x archive of stored files
#                          made on DOS (every file after the first marked
#                          solid); SPEC is NAME=DATA, "raw:NAME=DATA" keeps
#                          a "/" in NAME as a character of the name
#   rar4vol OUT SIZE NAME=DATA...  a RAR 1.5-4.x set of volumes of stored
#                          files, at most SIZE data bytes a volume, named
#                          OUT (NAME.RAR), NAME.R00, NAME.R01, ...; a file
#                          goes on in the next volume where one is full
#   rar5vol OUT SIZE NAME=DATA...  the same in RAR 5, named NAME.part1.rar,
#                          NAME.part2.rar, ... (OUT is the first)
import struct, sys, zlib


def zip_stored(specs):
    out, central = b"", b""
    for spec in specs:
        flags, system, mode, local, sig, codepage = 0, 3, 0o100644, None, b"PK\x03\x04", "cp437"
        while True:
            if spec.startswith("u:"):
                flags |= 0x800
            elif spec.startswith("d:"):
                system = 0
            elif spec.startswith("r:"):
                system, codepage = 0, "cp866"
            elif spec.startswith("l:"):
                mode = 0o120777
            elif spec.startswith("sig:"):
                sig = b"PK\x03\x05"
            elif spec.startswith("local="):
                local, spec = spec[6:].split(":", 1)
                local = local.encode("utf-8", "surrogateescape")
                continue
            else:
                break
            spec = spec.split(":", 1)[1]
        name, data = spec.split("=", 1)
        name = name.encode("utf-8" if flags or system == 3 else codepage, "surrogateescape")
        data = open(data[1:], "rb").read() if data.startswith("@") else data.encode()
        crc = zlib.crc32(data)
        offset = len(out)
        lname = local if local is not None else name
        out += sig + struct.pack("<HHHIIIIHH", 20, flags, 0, 0, crc, len(data), len(data), len(lname), 0) + lname + data
        central += b"PK\x01\x02" + struct.pack("<BBHHHIIIIHHHHHII", 20, system, 20, flags, 0, 0, crc, len(data),
                                                len(data), len(name), 0, 0, 0, 0,
                                                (mode << 16) if system == 3 else 0, offset) + name
    at = len(out)
    out += central + b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, len(specs), len(specs), len(central), at, 0)
    return out


def arj_main_header(name, good_crc=True):
    basic = struct.pack("<BBBBBBBBIIIIHHH", 30, 11, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0) + name + b"\0\0"
    crc = zlib.crc32(basic) ^ (0 if good_crc else 1)
    return b"\x60\xea" + struct.pack("<H", len(basic)) + basic + struct.pack("<I", crc) + b"\0\0"


def arj_rename(data, old, new):
    data = bytearray(data)
    at = data.find(old)
    assert at >= 0 and len(old) == len(new)
    data[at:at + len(old)] = new
    start = data.rfind(b"\x60\xea", 0, at)
    size = struct.unpack_from("<H", data, start + 2)[0]
    struct.pack_into("<I", data, start + 4 + size, zlib.crc32(bytes(data[start + 4:start + 4 + size])))
    return bytes(data)


def lzh0(method, specs):
    out = b""
    for spec in specs:
        name, data = spec.split("=", 1)
        name, data = name.encode(), data.encode()
        body = method.encode() + struct.pack("<IIIBBB", len(data), len(data), 0x5A8E4000, 0x20, 0, len(name)) + name
        crc = 0
        for b in data:  # CRC-16 (0x8005, reflected)
            crc ^= b
            for _ in range(8):
                crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
        body += struct.pack("<H", crc)
        out += bytes([len(body), sum(body) & 0xFF]) + body + data
    return out + b"\0"


def crc16(data):
    crc = 0
    for b in data:  # CRC-16 (0x8005, reflected)
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def lzh(level, system, method, specs):
    out = b""
    os_byte = b"" if system == "-" else system.encode()
    for spec in specs:
        kind = "f"
        if spec[:2] in ("d:", "l:"):
            kind, spec = spec[0], spec[2:]
        name, data = spec.split("=", 1)
        name = name.encode().decode("unicode_escape").encode("latin-1")
        data = data.encode()
        m, mode = method.encode(), 0o100644
        if kind == "d":
            m, mode, name = b"-lhd-", 0o40755, name.rstrip(b"/") + b"/"
        elif kind == "l":
            m, mode, name, data = b"-lhd-", 0o120777, name + b"|" + data, b""
        crc = crc16(data)
        sizes = struct.pack("<II", len(data), len(data))
        if level == 0:
            stored = name.replace(b"/", b"\\") if system != "U" else name
            body = m + sizes + struct.pack("<IBBB", 0x5A8E4000, 0x20, 0, len(stored)) + stored
            body += struct.pack("<H", crc)
            if system == "U":  # the Unix extended area: time, mode, user, group
                body += b"U\0" + struct.pack("<IHHH", 1262304000, mode, 1000, 1000)
            out += bytes([len(body), sum(body) & 0xFF]) + body + data
        elif level == 1:
            stored = name.replace(b"/", b"\\")
            body = m + sizes + struct.pack("<IBBB", 0x5A8E4000, 0x20, 1, len(stored)) + stored
            body += struct.pack("<H", crc) + (os_byte or b"\0") + b"\0\0"
            out += bytes([len(body), sum(body) & 0xFF]) + body + data
        else:
            directory, _, base = name.rpartition(b"/")
            ext = [b"\0\0\0", b"\1" + base]
            if directory:
                ext.append(b"\2" + directory.replace(b"/", b"\xff") + b"\xff")
            if system == "U":
                ext.append(b"\x50" + struct.pack("<H", mode))
            chain = b""
            for i, e in enumerate(ext):
                nxt = len(ext[i + 1]) + 2 if i + 1 < len(ext) else 0
                chain += e + struct.pack("<H", nxt)
            head = m + sizes + struct.pack("<IBBH", 1262304000, 0x20, 2, crc) + (os_byte or b"\0")
            head += struct.pack("<H", len(ext[0]) + 2) + chain
            total = len(head) + 2
            if total & 0xFF == 0:
                head, total = head + b"\0", total + 1
            h = bytearray(struct.pack("<H", total) + head)
            h[27:29] = struct.pack("<H", crc16(bytes(h)))
            out += bytes(h) + data
    return out + b"\0"


def vint(n):
    out = b""
    while True:
        b = n & 0x7F
        n >>= 7
        out += bytes([b | (0x80 if n else 0)])
        if not n:
            return out


def rar5_header(kind, flags, body, data_size=None):
    fields = vint(kind) + vint(flags) + (vint(data_size) if data_size is not None else b"") + body
    head = vint(len(fields)) + fields
    return struct.pack("<I", zlib.crc32(head)) + head


def rar5(specs, locked=False):
    out = b"Rar!\x1a\x07\x01\x00" + rar5_header(1, 0, vint(0))
    for spec in specs:
        name, data = spec.split("=", 1)
        name, data = name.encode(), data.encode()
        # File flags: a Unix time and a CRC-32; compression info 0: stored.
        body = (vint(0x0006) + vint(len(data)) + vint(0o100644) + struct.pack("<II", 978350400, zlib.crc32(data)) +
                vint(0) + vint(1) + vint(len(name)) + name)
        if not locked:
            out += rar5_header(2, 0x0002, body, len(data)) + data
            continue
        # An encryption record in the extra area (version 0, no flags, KDF
        # count 15, salt, IV): the data that follows is AES ciphertext.
        record = vint(0x01) + vint(0) + vint(0) + bytes([15]) + bytes(range(16)) + bytes(range(16, 32))
        extra = vint(len(record)) + record
        cipher = bytes((b * 7 + 3) & 0xFF for b in range(16))
        fields = vint(2) + vint(0x0003) + vint(len(extra)) + vint(len(cipher)) + body + extra
        head = vint(len(fields)) + fields
        out += struct.pack("<I", zlib.crc32(head)) + head + cipher
    return out + rar5_header(5, 0, vint(0))


def rar4_block(kind, flags, body, extra=b""):
    """A RAR 1.5-4.x block: CRC-16 of its header (the low half of the
    CRC-32), type, flags, size, BODY; then EXTRA, the data it carries."""
    head = struct.pack("<BHH", kind, flags, 7 + len(body)) + body
    return struct.pack("<H", zlib.crc32(head) & 0xFFFF) + head + extra


def rar4_locked(spec):
    name, data = spec.split("=", 1)
    name, data = name.encode(), data.encode()

    body = struct.pack("<IIBIIBBHI", len(data), len(data), 3, zlib.crc32(data), 0x5A8E4000, 29, 0x30, len(name),
                       0o100644) + name
    return (b"Rar!\x1a\x07\x00" + rar4_block(0x73, 0, b"\0" * 6) + rar4_block(0x74, 0x8004, body, data) +
            rar4_block(0x7B, 0x4000, b""))


def rar4_solid(specs):
    out = b"Rar!\x1a\x07\x00" + rar4_block(0x73, 0x0008, b"\0" * 6)
    for number, spec in enumerate(specs):
        # Made on DOS: "\\" between the parts; "raw:" keeps a "/" as it is.
        raw = spec.startswith("raw:")
        name, data = spec[4 if raw else 0:].split("=", 1)
        name = name if raw else name.replace("/", "\\")
        name, data = name.encode("utf-8", "surrogateescape"), data.encode()
        body = struct.pack("<IIBIIBBHI", len(data), len(data), 0, zlib.crc32(data), 0x5A8E4000, 29, 0x30,
                           len(name), 0x20) + name
        out += rar4_block(0x74, 0x8000 | (0x0010 if number else 0), body, data)
    return out + rar4_block(0x7B, 0x4000, b"")


def pieces(specs, size):
    """The volumes' pieces: per volume a list of (name, data, piece, first
    piece, last piece)."""
    volumes, room = [[]], size
    for spec in specs:
        name, data = spec.split("=", 1)
        name, data = name.encode(), data.encode()
        at = 0
        while True:
            if room == 0:
                volumes.append([])
                room = size
            piece = data[at:at + room]
            volumes[-1].append((name, data, piece, at == 0, at + len(piece) == len(data)))
            at += len(piece)
            room -= len(piece)
            if at == len(data):
                break
    return volumes


def rar4_volumes(target, size, specs):
    volumes = pieces(specs, size)
    stem, ext = target[:-4], target[-3:]
    for number, volume in enumerate(volumes):
        # Main flags: a volume, the first one; the end block says whether
        # another follows.
        out = b"Rar!\x1a\x07\x00" + rar4_block(0x73, 0x0001 | (0x0100 if number == 0 else 0), b"\0" * 6)
        for name, data, piece, first, last in volume:
            # A piece's CRC is that of its bytes, the last one's that of the file.
            flags = 0x8000 | (0 if first else 0x0001) | (0 if last else 0x0002)
            crc = zlib.crc32(data if last else piece)
            body = struct.pack("<IIBIIBBHI", len(piece), len(data), 0, crc, 0x5A8E4000, 20, 0x30, len(name),
                               0x20) + name
            out += rar4_block(0x74, flags, body, piece)
        out += rar4_block(0x7B, 0x4000 | (0x0001 if number + 1 < len(volumes) else 0), b"")
        name = target if number == 0 else "%s.%s%02d" % (stem, "R" if ext.isupper() else "r", number - 1)
        open(name, "wb").write(out)


def rar5_volumes(target, size, specs):
    volumes = pieces(specs, size)
    stem = target[:-len(".part1.rar")]
    for number, volume in enumerate(volumes):
        flags = vint(0x0001 | (0x0002 if number else 0)) + (vint(number) if number else b"")
        out = b"Rar!\x1a\x07\x01\x00" + rar5_header(1, 0, flags)
        for name, data, piece, first, last in volume:
            crc = zlib.crc32(data if last else piece)
            body = (vint(0x0006) + vint(len(data)) + vint(0o100644) + struct.pack("<II", 978350400, crc) +
                    vint(0) + vint(1) + vint(len(name)) + name)
            out += rar5_header(2, 0x0002 | (0 if first else 0x0008) | (0 if last else 0x0010), body,
                               len(piece)) + piece
        out += rar5_header(5, 0, vint(0x0001 if number + 1 < len(volumes) else 0))
        open("%s.part%d.rar" % (stem, number + 1), "wb").write(out)


kind, target, args = sys.argv[1], sys.argv[2], sys.argv[3:]
if kind == "rar4vol":
    sys.exit(rar4_volumes(target, int(args[0]), args[1:]))
if kind == "rar5vol":
    sys.exit(rar5_volumes(target, int(args[0]), args[1:]))
if kind == "zip":
    result = zip_stored(args)
elif kind == "fakearj":
    result = arj_main_header(args[0].encode())
elif kind == "badarj":
    result = arj_main_header(b"FAKE.ARJ", good_crc=False) + open(args[0], "rb").read()
elif kind == "arjname":
    result = arj_rename(open(args[0], "rb").read(), args[1].encode(), args[2].encode())
elif kind == "lzh0":
    result = lzh0(args[0], args[1:])
elif kind == "lzh":
    result = lzh(int(args[0]), args[1], args[2], args[3:])
elif kind == "rar5":
    result = rar5(args)
elif kind == "rar4hlock":
    # Main flags: headers encrypted; what follows is ciphertext.
    result = b"Rar!\x1a\x07\x00" + rar4_block(0x73, 0x0080, b"\0" * 6,
                                                bytes((i * 37 + 11) & 0xFF for i in range(64)))
elif kind == "rar4solid":
    result = rar4_solid(args)
elif kind == "rar5lock":
    result = rar5(args, locked=True)
elif kind == "rar4lock":
    result = rar4_locked(args[0])
else:
    sys.exit("craft.py: unknown kind " + kind)
open(target, "wb").write(result)
