# The bulletin of the twelve latest uploads, the way a sysop would write it in awk.
#
#   awk -v out=BULLETIN [-v name="BBS NAME"] -f fchron.awk callers.log
#
# Reads a TriBBS caller log with CR LF line ends, writes the same twenty-line
# bulletin as fchron to the file `out` and prints the number of uploads found.
# Run it with LC_ALL=C so that lengths and positions count bytes.

BEGIN {
    RS = "\r\n"
    ORS = "\r\n"
    if (out == "") {
        print "fchron.awk: give the bulletin file with -v out=PATH" > "/dev/stderr"
        exit 2
    }
    if (name == "") name = "Test BBS"
    # Before the first log-on line the caller field holds 28 zero bytes.
    zero = sprintf("%c", 0)
    caller = ""
    for (i = 0; i < 28; i++) caller = caller zero
    time = ""
    uploads = 0
}

# A log-on line names the caller and the time of the call.
(p = index($0, "logged on")) > 0 {
    caller = sprintf("%-28.28s", "@X09" substr($0, 1, p - 2))
    q = index($0, " on at ")
    time = "@X0C" substr($0, q + 7, 8)
}

# An upload line: the file name starts at byte 20 and ends one byte early,
# before the trailing space TriBBS writes.
/^ *Uploaded file:/ {
    rest = substr($0, 20)
    file = sprintf("%-21.21s", "@X0F" substr(rest, 1, length(rest) - 1))
    window[uploads++ % 12] = "     " file caller time
}

END {
    if (out == "") exit 2
    frame = " @X0A" "========================================================="
    print "@CLS@@MOREOFF@" > out
    print "" > out
    print "" > out
    print "  @X0BLast Dozen Uploads to " name > out
    print frame > out
    for (i = 1; i <= 12; i++)
        print (uploads - i >= 0 ? window[(uploads - i) % 12] : "") > out
    print frame > out
    print "    @X08Filechronicle! v1.1 - by the Filechronicle developers" > out
    print "" > out
    close(out)
    printf "Uploads found: %d\n", uploads
}
