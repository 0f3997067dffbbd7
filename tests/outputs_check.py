#!/usr/bin/env python3
"""The outputs beside the bulletin (--ansi, --ascii, --json, --html, --atom), checked on
real files with the validators other software would use: a strict JSON parser, html5lib
in strict mode, headless Chromium, feedparser, and the terminal emulator pyte.

Usage: outputs_check.py FCHRON CHECK, CHECK one of: json html chromium atom ansi failing.
Exits 77 (the test is skipped) with the reason when a validator is not installed.
"""

import json
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

SKIP = 77
EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
# The board's zone: New York's, with summer time, as the C library reads a POSIX TZ.
ZONE = "EST5EDT,M3.2.0,M11.1.0"


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIP)


def need(module, package):
    try:
        return __import__(module)
    except ImportError:
        skip("%s is not installed (Debian package %s)" % (module, package))


class Board:
    """A BBS folder with fchron.cfg, the caller log and the bulletin's folder."""

    def __init__(self, root, log, name=b"The Pixel Palace BBS"):
        self.root = root
        os.makedirs(os.path.join(root, "tribbs", "mwork"), exist_ok=True)
        os.makedirs(os.path.join(root, "tribbs", "bulletin"), exist_ok=True)
        with open(os.path.join(root, "fchron.cfg"), "wb") as cfg:
            cfg.write(name + b"\r\ntribbs\r\ntribbs\\bulletin\\upload.bbs\r\n")
        self.write_log(log)

    def write_log(self, log):
        with open(os.path.join(self.root, "tribbs", "mwork", "callers.log"), "wb") as out:
            out.write(log)

    def path(self, name):
        return os.path.join(self.root, name)

    def bulletin_path(self):
        """The bulletin as the run made it: by its DOS name, UPLOAD.BBS."""
        return self.path("tribbs/bulletin/UPLOAD.BBS")

    def bulletin(self):
        return read(self.bulletin_path())


def run(fchron, board, *arguments, file_size_limit=None, expect=0):
    def limits():
        if file_size_limit is not None:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

    environment = dict(os.environ, TZ=ZONE)
    done = subprocess.run([fchron, "-q", "-C", board.root, *arguments], env=environment,
                          stdin=subprocess.DEVNULL, capture_output=True, preexec_fn=limits)
    if done.returncode != expect:
        sys.exit("fchron %s: exit %d, expected %d\n%s" %
                 (" ".join(arguments), done.returncode, expect, done.stderr.decode()))
    return done


def read(path):
    with open(path, "rb") as f:
        return f.read()


# The logs of the checks -----------------------------------------------------------------

def demo_log():
    return read(os.path.join(EXAMPLES, "tribbs", "mwork", "callers.log"))


def awkward_log():
    """Control bytes, "@" and "<&>\"'" in names, code page 437 letters and box drawing,
    uploads before any log-on line, fewer than twelve uploads."""
    lines = [
        b"    Uploaded file: BEFORE.ZIP ",
        b"    Uploaded file: <NONE>&.TXT ",
        b"Ren\x82 \xc9\xcd\xbb Caf\x82 logged on at 09:15:41 on 11-28-94 (node 2, 14400 bps)",
        b"    Uploaded file: \xb0\xb1\xb2DOOM\xdb.ZIP ",
        b"Bob \"<b>&'\" @X0C logged on at 21:37:45 on 07-04-1995 (node 1, 2400 bps)",
        b"    Uploaded file: A<&>\"'B.ZIP ",
        b"    Uploaded file: @X0F@CLS@.ARJ ",
        b"Esc\x1b[2J Bell\x07 logged on at 23:59:59 on 02-29-00 (node 3)",
        b"    Uploaded file: TAB\tDEL\x7f.ZIP ",
        b"No Date logged on at 12:00:00",
        b"    Uploaded file: NODATE.ZIP ",
    ]
    return b"\r\n".join(lines) + b"\r\n"


def empty_log():
    return (b"Dave Lister logged on at 09:15:41 on 11-28-94 (node 2)\r\n"
            b"    Logged off at 09:20:41\r\n")


def grown_log(count):
    lines = []
    for i in range(count):
        lines.append(b"Caller %d logged on at 10:%02d:00 on 01-%02d-95 (node 1)" %
                     (i, i % 60, 1 + i % 28))
        lines.append(b"    Uploaded file: FILE%04d.ZIP " % i)
    return b"\r\n".join(lines) + b"\r\n"


LOGS = {"demo": demo_log, "awkward": awkward_log, "empty": empty_log,
        "many": lambda: grown_log(40)}


# What the log holds, read as the program's rules read it --------------------------------

def records_of(log):
    """The uploads newest first, each (file, caller, time, date), as the scan takes them."""
    log = log.split(b"\x1a")[0].replace(b"\x00", b"")
    caller = time = date = None
    records = []
    for line in log.split(b"\r"):
        if line.startswith(b"\n"):
            line = line[1:]
        p = line.find(b"logged on")
        if p >= 1:
            caller = line[:p - 1]
            q = line.find(b" on at ")
            time = line[q + 7:q + 15] if q >= 0 else line[6:14]
            found = re.search(rb" on at .{8} on (\d\d)-(\d\d)-(\d\d(?:\d\d)?)\b", line)
            date = None
            if found:
                month, day, year = (int(found.group(i)) for i in (1, 2, 3))
                if len(found.group(3)) == 2:
                    year += 1900 if year >= 80 else 2000
                date = "%04d-%02d-%02d" % (year, month, day)
        if line.lstrip(b" ")[:14] == b"Uploaded file:":
            records.append((line[19:-1], caller, time, date))
    return records[::-1]


def text_of(data):
    return None if data is None else data.decode("cp437")


# The checks ------------------------------------------------------------------------------

def strict_json(text):
    def no_duplicates(pairs):
        keys = [k for k, _ in pairs]
        if len(keys) != len(set(keys)):
            raise ValueError("duplicate key")
        return dict(pairs)

    def no_constant(name):
        raise ValueError("not JSON: " + name)

    return json.loads(text, object_pairs_hook=no_duplicates, parse_constant=no_constant)


def uploads_of(listing):
    """The uploads of a JSON listing without the times of the run that wrote it."""
    return [{k: v for k, v in u.items() if k != "first_seen"} for u in listing["uploads"]]


def check_json(fchron, work):
    for name, log in LOGS.items():
        board = Board(os.path.join(work, name), log())
        for count in (12, 1, 100):
            run(fchron, board, "--json", board.path("u.json"), "--count", str(count))
            raw = read(board.path("u.json"))
            listing = strict_json(raw.decode("utf-8", errors="strict"))
            through_stdout = run(fchron, board, "--json", "-", "--count", str(count)).stdout
            assert uploads_of(strict_json(through_stdout.decode())) == uploads_of(listing)
            expected = records_of(log())
            assert listing["bbs"] == "The Pixel Palace BBS"
            assert listing["uploads_in_log"] == len(expected), (name, listing["uploads_in_log"])
            assert re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d",
                                listing["generated"])
            got = [(u["file"], u["caller"], u["time"], u["date"]) for u in listing["uploads"]]
            want = [(text_of(f), text_of(c), text_of(t), d) for f, c, t, d in expected[:count]]
            assert got == want, (name, count, got, want)
    # Exclusions apply to every output alike: the JSON, the page and the bulletin's twins.
    board = Board(os.path.join(work, "excluded"), demo_log())
    run(fchron, board, "--exclude-caller", "marty mcfly", "--json", board.path("u.json"),
        "--html", board.path("u.html"), "--ascii", board.path("u.asc"))
    listing = strict_json(read(board.path("u.json")).decode())
    callers = {u["caller"] for u in listing["uploads"]}
    assert "Marty McFly" not in callers and len(listing["uploads"]) == 12, callers
    assert b"Marty McFly" not in read(board.path("u.html"))
    assert b"Marty McFly" not in read(board.path("u.asc"))
    assert uploads_of(listing) == uploads_of(strict_json(
        run(fchron, Board(os.path.join(work, "excluded2"), demo_log()), "--exclude-caller",
            "Marty McFly", "--json", "-").stdout.decode()))
    print("json: strict parses, the records of every log, newest first; exclusions apply")


def check_html(fchron, work):
    html5lib = need("html5lib", "python3-html5lib")
    for name, log in LOGS.items():
        board = Board(os.path.join(work, name), log())
        run(fchron, board, "--html", board.path("u.html"), "--count", "100")
        page = read(board.path("u.html"))
        parser = html5lib.HTMLParser(strict=True)
        document = parser.parse(page, transport_encoding="utf-8")
        assert not parser.errors, (name, parser.errors)
        text = page.decode("utf-8")
        assert "<script" not in text and "src=" not in text and "href=" not in text
        title = document.find(".//{http://www.w3.org/1999/xhtml}title").text
        assert title == "Latest uploads to The Pixel Palace BBS", title
        cells = [td for td in document.iter("{http://www.w3.org/1999/xhtml}td")
                 if td.get("class") == "file"]
        shown = ["".join(td.itertext()) for td in cells]
        want = [visible(text_of(f)) for f, _, _, _ in records_of(log())]
        assert shown == want, (name, shown, want)
    print("html: html5lib finds no error; every upload's file, newest first")


def visible(text):
    return "".join("^" + chr(ord(c) ^ 0x40) if ord(c) < 0x20 or c == "\x7f" else c
                   for c in text)


def chromium_command():
    for name in ("chromium", "chromium-browser"):
        if shutil.which(name):
            command = [name, "--headless", "--disable-gpu", "--no-first-run",
                       "--disable-background-networking", "--disable-component-update",
                       "--disable-sync"]
            if os.geteuid() == 0:
                command.append("--no-sandbox")
            return command
    skip("no chromium (Debian package chromium)")


def check_chromium(fchron, work):
    command = chromium_command()
    for name in ("demo", "awkward"):
        log = LOGS[name]()
        board = Board(os.path.join(work, name), log)
        run(fchron, board, "--html", board.path("u.html"))
        profile = tempfile.mkdtemp(dir=work)
        dom = subprocess.run(command + ["--user-data-dir=" + profile, "--dump-dom",
                                        "file://" + board.path("u.html")],
                             capture_output=True, timeout=120).stdout.decode("utf-8")
        rows = re.findall(r'<td class="file">(.*?)</td>', dom)
        shown = [re.sub(r"<[^>]*>", "", row) for row in rows]
        import html as entities
        shown = [entities.unescape(row) for row in shown]
        want = [visible(text_of(f)) for f, _, _, _ in records_of(log)[:12]]
        assert shown == want, (name, shown, want)
    print("chromium: the page as the browser builds it holds each upload in order")


def check_atom(fchron, work):
    feedparser = need("feedparser", "python3-feedparser")
    for name, log in LOGS.items():
        board = Board(os.path.join(work, name), log())
        run(fchron, board, "--atom", board.path("u.xml"))
        feed = feedparser.parse(read(board.path("u.xml")))
        assert feed.bozo == 0, (name, feed.get("bozo_exception"))
        assert feed.feed.title == "Latest uploads to The Pixel Palace BBS"
        expected = records_of(log())[:12]
        assert len(feed.entries) == len(expected)
        for entry, (file, caller, _, _) in zip(feed.entries, expected):
            assert entry.title.startswith(visible(text_of(file))), (entry.title, file)
            assert re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d",
                                entry.updated), entry.updated
    # The same upload keeps its id when the log grows; each upload has its own.
    board = Board(os.path.join(work, "growing"), grown_log(20))
    run(fchron, board, "--atom", board.path("u.xml"))
    before = {e.title: e.id for e in feedparser.parse(read(board.path("u.xml"))).entries}
    board.write_log(grown_log(26))
    run(fchron, board, "--atom", board.path("u.xml"))
    after = {e.title: e.id for e in feedparser.parse(read(board.path("u.xml"))).entries}
    common = set(before) & set(after)
    assert len(common) == 6, common
    assert all(before[t] == after[t] for t in common)
    assert len(set(after.values())) == len(after)
    # A call in summer time has the summer offset: 1995-07-04 21:37:45 in New York.
    board = Board(os.path.join(work, "summer"), awkward_log())
    run(fchron, board, "--atom", board.path("u.xml"))
    updated = [e.updated for e in feedparser.parse(read(board.path("u.xml"))).entries]
    assert "1995-07-04T21:37:45-04:00" in updated and "1994-11-28T09:15:41-05:00" in updated
    print("atom: feedparser finds no error; ids stable across runs of a growing log")


def check_ansi(fchron, work):
    pyte = need("pyte", "python3-pyte")

    def cells(text):
        screen = pyte.Screen(80, 25)
        pyte.Stream(screen).feed(text)
        return [[(c.data, c.fg, c.bg, c.bold, c.reverse) for c in
                 (screen.buffer[row][column] for column in range(80))] for row in range(25)]

    for name, log in LOGS.items():
        board = Board(os.path.join(work, name), log())
        run(fchron, board, "--ansi", board.path("u.ans"), "--ascii", board.path("u.asc"))
        ansi = read(board.path("u.ans"))
        preview = subprocess.run([fchron, "-C", board.root, "--preview", "--color=always"],
                                 capture_output=True, check=True).stdout.decode("utf-8")
        # The terminal's line discipline makes each "\n" of the preview a CR LF.
        on_terminal = cells(preview.replace("\n", "\r\n"))
        assert cells(ansi.decode("cp437")) == on_terminal, name
        plain = subprocess.run([fchron, "-C", board.root, "--preview", "--color=never"],
                               capture_output=True, check=True).stdout.decode("utf-8")
        ascii_twin = read(board.path("u.asc"))
        assert ascii_twin.decode("cp437") == plain.replace("\n", "\r\n"), name
        assert b"@X" not in ansi and b"\x1b" not in ascii_twin
        assert ansi.count(b"\r\n") == 20 and ascii_twin.count(b"\r\n") == 20
    print("ansi: pyte shows the ANSI file cell for cell as the preview; ascii its text")


def check_failing(fchron, work):
    board = Board(os.path.join(work, "failing"), grown_log(150))
    outputs = {"--ansi": "u.ans", "--ascii": "u.asc", "--json": "u.json", "--html": "u.html",
               "--atom": "u.xml"}
    for option, name in outputs.items():
        with open(board.path(name), "wb") as old:
            old.write(b"old " + name.encode())
    # A full disk: the page and the feed of a hundred uploads are larger than the disk
    # takes, the bulletin and its twins are not.
    arguments = [a for option, name in outputs.items() for a in (option, board.path(name))]
    done = run(fchron, board, *arguments, "--count", "100", file_size_limit=10000, expect=1)
    errors = done.stderr.decode()
    for option, name in outputs.items():
        content = read(board.path(name))
        failed = option in ("--json", "--html", "--atom")
        assert (content == b"old " + name.encode()) == failed, (option, content[:40])
        assert (name in errors) == failed, errors
    assert len(board.bulletin()) > 0
    leftovers = [n for n in os.listdir(board.root) if n.startswith(".")]
    assert not leftovers, leftovers
    # A folder that is not there, and a folder where the file should be.
    os.mkdir(board.path("folder"))
    done = run(fchron, board, "--json", board.path("none/u.json"), "--html",
               board.path("folder"), "--ansi", board.path("u.ans"), expect=1)
    errors = done.stderr.decode()
    assert "none/u.json" in errors and "folder" in errors, errors
    assert read(board.path("u.ans")).startswith(b"\x1b[2J")
    # Without --quiet too: the status screen as ever, the output named, exit status 1.
    done = subprocess.run([fchron, "-C", board.root, "--json", board.path("none/u.json")],
                          stdin=subprocess.DEVNULL, capture_output=True)
    assert done.returncode == 1 and b"none/u.json" in done.stderr, done
    assert b"Done!" in done.stdout, done.stdout
    # No output over the caller log, fchron.cfg or the bulletin.
    log = read(board.path("tribbs/mwork/callers.log"))
    done = run(fchron, board, "--html", board.path("tribbs/mwork/callers.log"), "--json",
               board.path("fchron.cfg"), "--ascii", board.bulletin_path(),
               expect=1)
    assert read(board.path("tribbs/mwork/callers.log")) == log
    assert done.stderr.decode().count("which no output is written over") == 3, done.stderr
    print("failing: an output that fails keeps its old file, the others are written")


CHECKS = {"json": check_json, "html": check_html, "chromium": check_chromium,
          "atom": check_atom, "ansi": check_ansi, "failing": check_failing}


def main():
    fchron, check = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="fchron-outputs-")
    try:
        CHECKS[check](os.path.abspath(fchron), work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
