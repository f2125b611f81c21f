"""What a user does through the program's menus, for the benchmarks that
time it on a pseudo-terminal (PtyScreen): each function starts at the main
menu, ends back at it, and returns the monotonic times of the Enter that
started the work and of the end message on the screen. The keys are the
ones a user presses; targets are typed over the proposal."""
import os

MAIN = "Dateien/Verzeichnisse packen"


def _type_over(s, text):
    s.send(b"\x7f" * 40 + text.encode())


def _enter_until(s, end, shown=None):
    """Enter once the screen has settled, the end message `end` waited for,
    then the box closed (`shown`, default `end`, must leave the screen);
    returns the times of the Enter and of the end message."""
    s.read_for(0.1)
    sent = s.send(b"\r")
    seen = s.wait_for(end)
    s.send(b"\x1b")
    s.go_back_to(MAIN, shown or end)
    return sent, seen


def pack_directory(s):
    """The current directory packed with the standard packer into the
    proposed target (the archive must not exist yet)."""
    s.send(b"d")
    s.wait_for("Verzeichnis packen")
    s.send(b"v")
    s.wait_for("Archivname:")
    s.send(b"\r")
    s.wait_for("Verzeichnis:")
    return _enter_until(s, "Packen beendet:")


def _archive_action(s, first_letter, down):
    s.send(b"b")
    s.wait_for("Datei ausw")
    s.send(first_letter.encode() + b"\r")
    s.wait_for("Entpacken")
    s.send(b"\x1b[B" * down + b"\r")


def extract(s, first_letter, target):
    """The archive whose name begins with `first_letter` extracted into
    `target` (a DOS path; a new directory)."""
    _archive_action(s, first_letter, 0)
    s.wait_for("Verzeichnis:")
    _type_over(s, target)
    return _enter_until(s, "Entpacken beendet:")


def copy(s, first_letter, target):
    """The archive whose name begins with `first_letter` copied into the
    directory `target` (a DOS path)."""
    _archive_action(s, first_letter, 1)
    s.wait_for("Kopieren nach:")
    _type_over(s, target)
    return _enter_until(s, "fertig!")


def backup(s, prog, name="DATEN"):
    """The backup of the current tree onto A: (emptied first, so that no
    old set is asked about), with arj's test and the images."""
    volumes = os.path.join(prog, "A")
    for f in os.listdir(volumes):
        os.remove(os.path.join(volumes, f))
    for f in os.listdir(prog):
        if f.startswith(name + "-") and f.endswith(".IMG"):
            os.remove(os.path.join(prog, f))
    s.send(b"d")
    s.wait_for("Backup auf Diskette(n)")
    s.send(b"b")
    s.wait_for("Archivname: " + name)
    s.send(b"\r")
    s.wait_for("Starten ?")
    sent, seen = _enter_until(s, "Backup beendet:  Prüfung OK.", "Backup beendet:")
    if not os.path.getsize(os.path.join(prog, name + "-3.IMG")):
        raise RuntimeError("the backup made no third image")
    return sent, seen


def print_pairs(s, rows):
    """Prints one line per pair of (our seconds, the peer's seconds): both,
    and the program's peak memory in KB."""
    kb = s.peak_kb()
    for ours, p in rows:
        print(f"{ours:.6f} {p:.6f} {kb}")


def time_pairs(s, runs, peer, ours):
    """`runs` pairs in turn, after one that warms up: peer() returns its
    seconds, ours() the monotonic times of the Enter that started the work
    and of the end message (a flow above). Printed by print_pairs."""
    rows = []
    for i in range(runs + 1):
        p = peer()
        sent, seen = ours()
        if i:
            rows.append((seen - sent, p))
    print_pairs(s, rows)
