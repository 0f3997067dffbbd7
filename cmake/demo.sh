#!/bin/sh
# The build's `demo` target: a plain run of fchron in a fresh copy of the demo BBS, then
# the bulletin it wrote, shown as callers see it. The target runs this script with the
# terminal it was started from, where there is one, so the status screen and the
# coloured bulletin show as a sysop sees them, one after the other at a press of Enter;
# from a pipe both are plain text, one after the other.
# Usage: sh demo.sh PROGRAM DEMO_BBS COPY
set -eu
fchron=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
examples=$2
demo=$3
bulletin=tribbs/bulletin/UPLOAD.BBS

rm -rf "$demo"
mkdir -p "$demo"
cp -R "$examples"/. "$demo"/
cd "$demo"

# The plain run ends with exit status 0 even when it fails, as the DOS program did; the
# copy held no bulletin, so a bulletin there now is this run's whole result.
status=0
"$fchron" || status=$?
if [ "$status" -ne 0 ] || [ ! -f "$bulletin" ]; then
  echo "The demo run wrote no bulletin: see its message above." >&2
  exit 1
fi

printf '\nBulletin written to %s/%s; as callers see it:\n' "$demo" "$bulletin"
# The bulletin clears the screen as it begins; in a terminal the status screen stays
# until the sysop has seen it.
if [ -t 0 ] && [ -t 1 ]; then
  printf '(Press Enter.)'
  read -r _
fi
if ! "$fchron" --preview "$bulletin"; then
  echo "fchron --preview could not show the bulletin." >&2
  exit 1
fi
