#!/usr/bin/env python3
"""Writes a TriBBS caller log of an exact size for the benchmark.

    make_log.py SIZE OUTPUT [--seed N] [--mix realistic|uploads]

SIZE is a byte count, optionally with a K, M or G suffix (powers of 1024).
The log reads like a busy board's: a date line at each new day, then calls,
each a log-on line, a few activity lines (messages, downloads, uploads, doors)
and a log-off line, all ended by CR LF, about 40 bytes a line on average.
The mix "realistic" (the default) makes about one line in fourteen an upload;
"uploads" makes about one in six, and draws half its caller names from names
longer than 24 characters and half its file names from names longer than 17,
the fields' widths in the bulletin. The same seed, size and mix always give
the same bytes.
"""
import argparse
import random
import sys

# The share of activity lines by kind; uploads are a fair part so that the
# upload rule and the window are exercised on every few calls.
ACTIVITY_WEIGHTS = {
    "read": 30,
    "download": 24,
    "upload": 12,
    "message": 10,
    "door": 10,
    "files": 10,
    "page": 4,
}
# A board where callers upload on most calls: about one line in six.
UPLOAD_HEAVY_WEIGHTS = dict(ACTIVITY_WEIGHTS, upload=34)

FIRST_NAMES = [
    "Mike", "Sally", "John", "Linda", "Bob", "Karen", "Dave", "Susan", "Tom",
    "Nancy", "Jim", "Lisa", "Steve", "Mary", "Rick", "Donna", "Paul", "Carol",
    "Gary", "Sharon", "Ed", "Beth", "Al", "Joanne", "Bartholomew", "Wilhelmina",
]
LAST_NAMES = [
    "Jones", "Rider", "Smith", "Miller", "Baker", "Young", "Clark", "Lewis",
    "Walker", "Hall", "Allen", "King", "Wright", "Scott", "Green", "Adams",
    "Nelson", "Hill", "Ramirez", "Campbell", "Mitchell", "Roberts", "Ng",
    "Fitzgerald-Worthington III", "Vanderbilt-Montgomery",
]
FILE_STEMS = [
    "QMODEM45", "TELIX322", "SPACEWAR", "BBSLIST", "DOOM1_9", "PKZ204G",
    "TETRIS", "FONTS01", "ANSIART", "MODEMFAQ", "CHESS", "WIN31TIP", "LORD340",
    "ARJ241A", "LHA213", "SCANV115", "TDRAW463", "GIFLNK", "VPIC61", "4DOS50",
    "QEDIT30", "NORTON8", "WOLF3D", "KEEN4", "ZZT", "STARTREK", "RECIPES",
    "GOLFSIM", "BLUEWAVE", "OLX20", "FDAPX", "BNU170", "X00V124", "DSZ0920",
    "A_VERY_LONG_ARCHIVE_NAME", "SUPERCALIFRAGILISTIC",
]
FILE_EXTENSIONS = ["ZIP", "ZIP", "ZIP", "ARJ", "LZH", "EXE", "TXT", "GIF"]
# Names that do not fit the bulletin's fields: callers of more than 24 characters
# and file names of more than 17, for the rules' cutting.
LONG_FIRST_NAMES = [
    "Bartholomew", "Wilhelmina", "Maximilian", "Evangeline", "Christopher",
    "Alexandrina", "Montgomery", "Jacqueline",
]
LONG_LAST_NAMES = [
    "Fitzgerald-Worthington III", "Vanderbilt-Montgomery", "Featherstonehaugh",
    "Wolfeschlegelstein", "Castellanos-Rodriguez", "Oppenheimer-Blackwood",
]
LONG_FILE_STEMS = [
    "COMPLETE_SOURCE_CODE", "HOLIDAY_PICTURES_1994", "TRADEWARS_MAPS_ALL",
    "SHAREWARE_COLLECTION", "GAMES_FOR_THE_WEEKEND", "DOCUMENTATION_FULL",
]
DOORS = ["LORD", "TradeWars 2002", "Usurper", "BRE", "Pimp Wars", "Global War"]
SPEEDS = ["2400", "9600", "14400", "14400", "16800", "19200", "28800"]


def parse_size(text):
    units = {"K": 1024, "M": 1024 ** 2, "G": 1024 ** 3}
    text = text.strip().upper().rstrip("B").rstrip("I")
    if text and text[-1] in units:
        return int(float(text[:-1]) * units[text[-1]])
    return int(text)


def combinations(firsts, seconds, separator):
    return [f"{a}{separator}{b}" for a in firsts for b in seconds]


def long_as_often(common, long):
    """The common names, and the long ones repeated until they are as many: a draw
    from the list is a long name about every other time."""
    return common + long * (len(common) // len(long))


MIXES = ("realistic", "uploads")


class CallerLog:
    """The calls of a board, day after day, as lines without their ends."""

    def __init__(self, seed, mix="realistic"):
        self.rng = random.Random(seed)
        self.names = combinations(FIRST_NAMES, LAST_NAMES, " ")
        self.files = combinations(FILE_STEMS, FILE_EXTENSIONS, ".")
        weights = ACTIVITY_WEIGHTS
        if mix == "uploads":
            self.names = long_as_often(
                self.names, combinations(LONG_FIRST_NAMES, LONG_LAST_NAMES, " "))
            self.files = long_as_often(
                self.files, combinations(LONG_FILE_STEMS, FILE_EXTENSIONS, "."))
            weights = UPLOAD_HEAVY_WEIGHTS
        elif mix != "realistic":
            raise ValueError(f"unknown mix {mix!r}")
        self.kinds = list(weights)
        self.weights = list(weights.values())
        self.day = -1
        self.second = 24 * 3600  # past midnight, so the first call opens a day

    def date(self):
        month = 1 + (self.day // 28) % 12
        return f"{month:02}-{1 + self.day % 28:02}-{94 + self.day // 336 % 6:02}"

    def clock(self):
        s = self.second
        return f"{s // 3600:02}:{s // 60 % 60:02}:{s % 60:02}"

    def activity(self, kind):
        rng = self.rng
        if kind == "read":
            return f"    Read messages in conference {rng.randrange(1, 20)}"
        if kind == "download":
            return f"    Downloaded file: {rng.choice(self.files)} "
        if kind == "upload":
            return f"    Uploaded file: {rng.choice(self.files)} "
        if kind == "message":
            return f"    Left a message for {rng.choice(self.names)}"
        if kind == "door":
            return f"    Opened door {rng.choice(DOORS)}"
        if kind == "files":
            return f"    Listed files in area {rng.randrange(1, 40)}"
        return "    Paged the sysop"

    def call(self):
        """One call: the lines from log-on to log-off, with a date line first
        when the call falls on a new day."""
        rng = self.rng
        lines = []
        self.second += rng.randrange(30, 900)
        if self.second >= 24 * 3600:
            self.day += 1
            self.second = rng.randrange(0, 1800)
            lines.append(f"------ {self.date()} ------")
        node = rng.randrange(1, 5)
        lines.append(
            f"{rng.choice(self.names)} logged on at {self.clock()} on {self.date()}"
            f" (node {node}, {rng.choice(SPEEDS)} bps)"
        )
        count = rng.randrange(0, 7)
        for kind in rng.choices(self.kinds, self.weights, k=count):
            lines.append(self.activity(kind))
        self.second = min(self.second + rng.randrange(60, 2400), 24 * 3600 - 1)
        lines.append(f"    Logged off at {self.clock()}")
        return lines


def filler(size):
    """Lines of exactly `size` bytes, line ends included, to end the log on a
    whole line at the size asked for."""
    out = []
    while size > 80:
        out.append("-" * 38 + "\r\n")
        size -= 40
    if size >= 2:
        out.append("-" * (size - 2) + "\r\n")
    elif size == 1:
        out.append(" ")
    return "".join(out)


def write_log(path, size, seed=1994, mix="realistic", chunk=4 << 20):
    log = CallerLog(seed, mix)
    written = 0
    with open(path, "wb") as out:
        while size - written > 200:
            lines = []
            room = min(chunk, size - written - 200)
            length = 0
            while length < room:
                for line in log.call():
                    lines.append(line)
                    length += len(line) + 2
            lines.append("")
            block = "\r\n".join(lines).encode("ascii")
            if written + len(block) > size - 100:
                # The last block: keep only whole lines that leave room for the filler.
                end = block.rfind(b"\r\n", 0, size - 100 - written)
                block = block[: end + 2] if end >= 0 else b""
                out.write(block)
                written += len(block)
                break
            out.write(block)
            written += len(block)
        out.write(filler(size - written).encode("ascii"))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("size", type=parse_size, help="bytes, e.g. 10M or 200M")
    parser.add_argument("output")
    parser.add_argument("--seed", type=int, default=1994)
    parser.add_argument("--mix", choices=MIXES, default="realistic",
                        help="the kind of board (default realistic)")
    args = parser.parse_args(argv)
    write_log(args.output, args.size, args.seed, args.mix)


if __name__ == "__main__":
    main(sys.argv[1:])
