#!/usr/bin/env python3
"""scripts/test-results on made-up results: the summary names each skipped test with its
reason, counts a test skipped as root and passed as nobody as passed, a check script's
own "skipped:" line as a skip, and ends with the line of counts."""
import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent / "scripts" / "test-results"

JUNIT = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="4" failures="1" disabled="0" skipped="2">
  <testcase name="Good.One" classname="Good.One" time="0.1" status="run"/>
  <testcase name="Bad.One" classname="Bad.One" time="0.1" status="fail">
    <failure message="Failed"/>
  </testcase>
  <testcase name="Root.Refused" classname="Root.Refused" time="0" status="notrun">
    <skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>[ RUN      ] Root.Refused
tests/a_test.cpp:10: Skipped
root writes read-only files
[  SKIPPED ] Root.Refused (0 ms)
</system-out>
  </testcase>
  <testcase name="No.Tmux" classname="No.Tmux" time="0" status="notrun">
    <skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>tests/b_test.cpp:5: Skipped
tmux is not installed
[  SKIPPED ] No.Tmux (0 ms)
</system-out>
  </testcase>
</testsuite>
"""


def results(*arguments):
    return subprocess.run([sys.executable, str(SCRIPT), *arguments], capture_output=True,
                          text=True)


class Summary(unittest.TestCase):
    def test_reasons_reruns_steps_and_the_closing_counts(self):
        with tempfile.TemporaryDirectory() as folder:
            kept = pathlib.Path(folder)
            (kept / "release.junit.xml").write_text(JUNIT)
            (kept / "release.unprivileged.json").write_text(json.dumps(
                {"user": "nobody", "results": {"Root.Refused": ["passed", ""],
                                               "No.Tmux": ["skipped", "tmux is not installed"]}}))
            log = kept / "check-systemd.log"
            log.write_text("check-systemd: skipped: systemd-analyze is not installed\n")
            self.assertEqual(results("step", folder, "check-systemd", "0", str(log)).returncode, 0)
            self.assertEqual(results("step", folder, "check-man", "0").returncode, 0)
            self.assertEqual(results("step", folder, "check-install", "1").returncode, 0)
            summary = results("summary", folder)
        self.assertEqual(summary.returncode, 1)
        lines = summary.stdout.splitlines()
        self.assertEqual(lines[-1], "3 passed, 2 failed, 2 skipped")
        self.assertIn("  release: Root.Refused: root writes read-only files; run as nobody: passed",
                      lines)
        self.assertIn("  release: No.Tmux: tmux is not installed; as nobody: tmux is not installed",
                      lines)
        self.assertIn("  check-systemd: systemd-analyze is not installed", lines)
        self.assertIn("  release: Bad.One", lines)
        self.assertIn("  check-install", lines)

    def test_nothing_failed_ends_with_status_zero(self):
        with tempfile.TemporaryDirectory() as folder:
            self.assertEqual(results("step", folder, "check-layers", "0").returncode, 0)
            summary = results("summary", folder)
        self.assertEqual(summary.returncode, 0)
        self.assertEqual(summary.stdout, "1 passed, 0 failed, 0 skipped\n")


if __name__ == "__main__":
    unittest.main()
