#!/usr/bin/env python3
"""The long-session run's verdict on memory (scripts/memory_verdict.py), fed
made-up series of samples: each must get the verdict it deserves.

    python3 tests/scripts/memory_verdict_test.py
"""
import os
import random
import subprocess
import sys
import tempfile
import unittest

VERDICT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                       "memory_verdict.py")

OWN, FILES, SHARED = 22000, 85000, 103000
MIB_PER_HOUR = 1024.0 / 3600.0  # KiB per second


def series(minutes, own, files=lambda t: 0.0, every=5):
    """Samples every `every` s of a run of `minutes`: own(t) and files(t) are
    the KiB added to the own memory and to the mapped files at second t."""
    lines = []
    for t in range(0, minutes * 60 + 1, every):
        o = OWN + own(t)
        f = FILES + files(t)
        lines.append("%d %d %d %d %d" % (t, o + f + SHARED, o, f, SHARED))
    return "\n".join(lines) + "\n"


def noise(seed, kib):
    rng = random.Random(seed)
    return lambda t: rng.gauss(0.0, kib)


def pages(seed):
    """What a flat program shows: a page or two either way."""
    rng = random.Random(seed)
    return lambda t: 4 * rng.choice((-1, 0, 0, 1))


def steps(at, kib):
    """KiB kept at each second of `at` (a file dialog's icons, say)."""
    return lambda t: kib * sum(1 for a in at if t >= a)


def plus(*parts):
    return lambda t: sum(p(t) for p in parts)


def leak(mib_per_hour):
    return lambda t: mib_per_hour * MIB_PER_HOUR * t


# name, minutes, own memory, mapped files, whether it passes
CASES = [
    ("flat, ten minutes", 10, pages(1), lambda t: 0.0, True),
    ("flat, an hour", 60, pages(2), lambda t: 0.0, True),
    ("steady +3 MiB per hour, ten minutes", 10, plus(leak(3), pages(3)), lambda t: 0.0, False),
    ("steady +3 MiB per hour, an hour", 60, plus(leak(3), pages(4)), lambda t: 0.0, False),
    ("steady +3 MiB per hour with noise of 30 KiB", 10, plus(leak(3), noise(5, 30)),
     lambda t: 0.0, False),
    ("the leaking build's 1 KiB a tick", 10, plus(leak(35), pages(6)), lambda t: 0.0, False),
    # 216 KiB of mapped files at once (fonts, icons read in), the own
    # memory flat.
    ("a step of mapped files", 10, pages(7), steps([330], 216), True),
    ("mapped files growing all along", 10, pages(8), leak(12), True),
    ("noise of 150 KiB about a flat line", 10, noise(9, 150), lambda t: 0.0, True),
    ("noise of 150 KiB about a flat line, an hour", 60, noise(10, 150), lambda t: 0.0, True),
    # A file dialog keeps some KiB at each save, every four minutes: two
    # steps in ten minutes are no sure growth of 1 MiB per hour.
    ("two dialogs' steps of 100 KiB", 10, plus(steps([240, 480], 100), pages(11)),
     lambda t: 0.0, True),
    ("dialogs' steps of 60 KiB every four minutes, an hour", 60,
     plus(steps(range(240, 3600, 240), 60), pages(12)), lambda t: 0.0, True),
    ("a steady leak among the dialogs' steps", 10,
     plus(leak(3), steps([240, 480], 220), pages(13)), lambda t: 0.0, False),
    # The first minute is the baseline: what grows in it is not counted.
    ("growth in the first minute only", 10, plus(lambda t: 2000 * min(t, 60) / 60, pages(14)),
     lambda t: 0.0, True),
]


class MemoryVerdict(unittest.TestCase):
    def run_verdict(self, text, *args):
        with tempfile.NamedTemporaryFile("w", suffix=".samples", delete=False) as f:
            f.write(text)
            path = f.name
        try:
            done = subprocess.run([sys.executable, VERDICT, *args, path],
                                  capture_output=True, text=True, timeout=60)
        finally:
            os.unlink(path)
        return done.returncode, done.stdout + done.stderr

    def test_made_up_series(self):
        for name, minutes, own, files, passes in CASES:
            with self.subTest(name):
                status, out = self.run_verdict(series(minutes, own, files),
                                               "--minutes", str(minutes))
                self.assertEqual(status, 0 if passes else 1, out)
                self.assertIn("own (anonymous)", out)
                self.assertIn("resident in all", out)
                self.assertEqual("FAIL" in out, not passes, out)

    def test_short_run_prints_but_does_not_judge(self):
        # A leak of 35 MiB per hour in a run of two minutes (one minute after
        # the warm-up, too little to fit a line) and of nine: not judged.
        for minutes in (2, 9):
            with self.subTest(minutes=minutes):
                status, out = self.run_verdict(series(minutes, leak(35)),
                                               "--minutes", str(minutes))
                self.assertEqual(status, 0, out)
                self.assertNotIn("FAIL", out)
                self.assertIn("KiB per hour", out)
                self.assertIn("not judged", out)

    def test_a_judged_run_without_samples_fails(self):
        # The editor's memory could not be read: nothing shows it did not grow.
        for text in ("", series(1, pages(15)), "garbage\n0 1 2\n"):
            with self.subTest(text=text[:20]):
                status, out = self.run_verdict(text, "--minutes", "10")
                self.assertEqual(status, 1, out)
                self.assertIn("too few", out)

    def test_the_step_of_mapped_files_would_fail_on_the_whole(self):
        # The own memory is judged because the whole would have failed here.
        status, out = self.run_verdict(series(10, pages(16), steps([330], 216)),
                                       "--minutes", "10")
        self.assertEqual(status, 0, out)
        whole = [l for l in out.splitlines() if "resident in all" in l][0]
        self.assertGreaterEqual(float(whole.split(",")[1].split("KiB")[0]), 1024, out)


if __name__ == "__main__":
    unittest.main()
