#!/usr/bin/env python3
"""The long-session run's verdict on the editor's memory (scripts/soak.sh).

    scripts/memory_verdict.py [--minutes M] [--warm-up S] SAMPLES

SAMPLES holds one line per sample, in KiB after the time in seconds:
    SECONDS RESIDENT OWN FILES SHARED
OWN is the editor's own memory (anonymous pages: the heap, the stacks),
FILES its mapped files (libraries, fonts, icons), SHARED the shared memory
it maps (the JACK server's buffers). Samples of the warm-up (the first
S seconds, 60 unless told) are left out.

Through the rest it fits a line by least squares, for the own memory and
for the whole resident memory, and prints each growth per hour with its
95 % interval. Memory grows in steps (a dialog made keeps some of what it
drew) as well as a little at a time, and neighbouring samples are alike,
so the interval does not come from the samples' scatter about the line:
it comes from the growth from each minute's mean to the next one's, taken
as that many estimates of the same growth (Student's t). A leak that keeps
a little at every tick gives minutes alike and a narrow interval; a step
or two give a wide one. An interval needs four minutes of samples.

A run of M minutes (the run's own length; M < 10 is short) is judged only
when M >= 10: it fails when the lower end of the own memory's interval is
1 MiB per hour or more, that is when the own memory surely grows by that
much. A short run's figures are printed, and said not to be judged.

Exits 0 when the memory passes or is not judged, 1 when it fails (or when a
run to be judged has too few samples to tell), 2 on a usage error.
"""
import math
import sys

LIMIT_KIB_PER_HOUR = 1024.0
JUDGED_FROM_MINUTES = 10
BLOCK_SECONDS = 60.0
MIN_SAMPLES_PER_BLOCK = 6
MIN_RATES = 3


def t_quantile_975(df):
    """The t distribution's 97.5 % point for df degrees of freedom."""
    z = 1.959963984540054
    if df <= 0:
        return math.inf
    # Small df from the table, larger ones by the Cornish-Fisher series.
    table = {1: 12.706, 2: 4.303, 3: 3.182, 4: 2.776, 5: 2.571, 6: 2.447,
             7: 2.365, 8: 2.306, 9: 2.262, 10: 2.228}
    if df in table:
        return table[df]
    g1 = (z ** 3 + z) / 4.0
    g2 = (5 * z ** 5 + 16 * z ** 3 + 3 * z) / 96.0
    g3 = (3 * z ** 7 + 19 * z ** 5 + 17 * z ** 3 - 15 * z) / 384.0
    return z + g1 / df + g2 / df ** 2 + g3 / df ** 3


def read_samples(path):
    """(seconds, resident, own, files, shared) per line; other lines skipped."""
    samples = []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) != 5:
                continue
            try:
                samples.append(tuple(float(x) for x in fields))
            except ValueError:
                continue
    return samples


def slope(times, values):
    """The least-squares slope of values over times; None without a spread
    of times."""
    n = len(times)
    mean_t = sum(times) / n
    mean_v = sum(values) / n
    sxx = sum((t - mean_t) ** 2 for t in times)
    if sxx <= 0:
        return None
    return sum((t - mean_t) * (v - mean_v) for t, v in zip(times, values)) / sxx


def fit(times, values):
    """The least-squares slope of values over times (in seconds), per second,
    and its 95 % interval: (slope, low, high). The slope is None without two
    times apart, the interval (None, None) with fewer than four minutes of
    samples."""
    whole = slope(times, values) if times else None
    # The spread: the growth from each minute's mean to the next one's, as
    # many estimates of the same growth, however it came (one step, or a
    # little at every sample); every step is in one or two of them.
    minutes = {}
    for t, v in zip(times, values):
        minutes.setdefault(int((t - times[0]) // BLOCK_SECONDS), []).append((t, v))
    means = [(sum(t for t, _ in b) / len(b), sum(v for _, v in b) / len(b))
             for _, b in sorted(minutes.items()) if len(b) >= MIN_SAMPLES_PER_BLOCK]
    rates = [(v1 - v0) / (t1 - t0) for (t0, v0), (t1, v1) in zip(means, means[1:]) if t1 > t0]
    if whole is None or len(rates) < MIN_RATES:
        return whole, None, None
    k = len(rates)
    mean = sum(rates) / k
    sd = math.sqrt(sum((r - mean) ** 2 for r in rates) / (k - 1))
    half = t_quantile_975(k - 1) * sd / math.sqrt(k)
    return whole, whole - half, whole + half


def per_hour(kib_per_second):
    """The figure of a growth per hour with its interval, for printing."""
    rate, low, high = (None if x is None else x * 3600.0 for x in kib_per_second)
    if low is None:
        return "%+.0f KiB per hour (no interval from fewer than %d minutes)" % (rate,
                                                                               MIN_RATES + 1)
    return "%+.0f KiB per hour (95 %%: %+.0f to %+.0f)" % (rate, low, high)


def verdict(samples, minutes, warm_up=60.0):
    """The lines to print and the exit status."""
    lines = []
    judged = minutes >= JUDGED_FROM_MINUTES
    kept = sorted(s for s in samples if s[0] >= warm_up)
    seconds = [s[0] for s in kept]
    own = fit(seconds, [s[2] for s in kept])
    total = fit(seconds, [s[1] for s in kept])
    if own[0] is None or total[0] is None:
        lines.append("memory: %d samples after the first %.0f s, too few to fit a line"
                     % (len(kept), warm_up))
        if judged:
            lines.append("FAIL: the memory's growth cannot be told")
            return lines, 1
        return lines, 0
    first, last = kept[0], kept[-1]
    lines.append("memory: %d samples from %.1f to %.1f min" % (len(kept), first[0] / 60.0,
                                                              last[0] / 60.0))
    lines.append("  own (anonymous): %.0f to %.0f KiB, %s" % (first[2], last[2], per_hour(own)))
    lines.append("  resident in all: %.0f to %.0f KiB, %s;" % (first[1], last[1],
                                                               per_hour(total)))
    lines.append("    mapped files %+.0f KiB, shared memory %+.0f KiB from first to last"
                 % (last[3] - first[3], last[4] - first[4]))
    if not judged:
        lines.append("  not judged in a run of %g minutes (from %d on: the own memory fails "
                     "when it surely grows by %.0f KiB per hour or more)"
                     % (minutes, JUDGED_FROM_MINUTES, LIMIT_KIB_PER_HOUR))
        return lines, 0
    if own[1] is None:
        lines.append("FAIL: too few minutes of samples to tell the own memory's growth")
        return lines, 1
    low = own[1] * 3600.0
    if low >= LIMIT_KIB_PER_HOUR:
        lines.append("FAIL: the own memory grows by %.0f KiB per hour or more (the interval's "
                     "lower end: %+.0f)" % (LIMIT_KIB_PER_HOUR, low))
        return lines, 1
    lines.append("  the own memory: no sure growth of %.0f KiB per hour or more"
                 % LIMIT_KIB_PER_HOUR)
    return lines, 0


def main(argv):
    minutes = 60.0
    warm_up = 60.0
    args = list(argv)
    path = None
    try:
        while args:
            a = args.pop(0)
            if a == "--minutes":
                minutes = float(args.pop(0))
            elif a == "--warm-up":
                warm_up = float(args.pop(0))
            elif path is None and not a.startswith("--"):
                path = a
            else:
                raise ValueError(a)
        if path is None:
            raise ValueError("no file")
    except (ValueError, IndexError):
        print("usage: " + __doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    try:
        samples = read_samples(path)
    except OSError as e:
        print("memory: cannot read %s: %s" % (path, e.strerror), file=sys.stderr)
        return 1 if minutes >= JUDGED_FROM_MINUTES else 0
    lines, status = verdict(samples, minutes, warm_up)
    print("\n".join(lines))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
