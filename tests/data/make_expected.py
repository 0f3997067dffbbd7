#!/usr/bin/env python3
"""Writes the expected bulletins for the end-to-end tests from their caller logs.

An independent second reading of the rules, kept beside the fixtures so that each
expected file can be checked and made again: python3 make_expected.py
"""
import pathlib

HERE = pathlib.Path(__file__).parent
BBS_NAME = b"Test BBS"
CREDIT = b"by the Filechronicle developers"


def lines_of(data: bytes):
    """Caller-log lines: CR ends a line, CR LF is one end, LF alone is data,
    zero bytes are dropped, Ctrl-Z ends the data. (The fixtures hold no bare LF, so
    the rule that keeps a CR after LFs inside the line is not needed here.)"""
    data = data.split(b"\x1a", 1)[0]
    out, cur, pending, i = [], bytearray(), False, 0
    while i < len(data):
        b = data[i]
        pending = True
        if b == 0x0D:
            out.append(bytes(cur))
            cur, pending = bytearray(), False
            if i + 1 < len(data) and data[i + 1] == 0x0A:
                i += 1
        elif b != 0:
            cur.append(b)
        i += 1
    if pending:
        out.append(bytes(cur))
    return out


def fixed(value: bytes, width: int) -> bytes:
    return value[:width].ljust(width, b" ")


def bulletin(log: bytes) -> bytes:
    caller = b"\x00" * 28
    time = b""
    window = [b""] * 12
    for line in lines_of(log):
        p = line.find(b"logged on") + 1
        if p:
            assert p >= 2, "logged on at position 1 ends the run"
            caller = fixed(b"@X09" + line[: p - 2], 28)
            q = line.find(b" on at ") + 1
            time = b"@X0C" + line[q + 7 - 1 : q + 7 - 1 + 8]
        if line.lstrip(b" ")[:14] == b"Uploaded file:":
            rest = line[19:]
            assert rest, "an upload line of 19 bytes ends the run"
            file_field = fixed(b"@X0F" + rest[:-1], 21)
            window = window[1:] + [b"     " + file_field + caller + time]
    frame = b" @X0A" + b"=" * 57
    rows = [b"@CLS@@MOREOFF@", b"", b"", b"  @X0BLast Dozen Uploads to " + BBS_NAME, frame]
    rows += list(reversed(window))
    rows += [frame, b"    @X08Filechronicle! v1.1 - " + CREDIT, b""]
    return b"".join(r + b"\r\n" for r in rows)


if __name__ == "__main__":
    for log in sorted(HERE.glob("*.log")):
        log.with_suffix(".bbs").write_bytes(bulletin(log.read_bytes()))
        print("wrote", log.with_suffix(".bbs").name)
