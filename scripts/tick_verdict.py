#!/usr/bin/env python3
"""The long-session run's verdict on the editor's timer ticks (scripts/soak.sh).

    scripts/tick_verdict.py TICK_LOG FLOODS

TICK_LOG: the editor's NOTELOOM_TICK_LOG, one line per tick,
"START_MS LENGTH_US DROPPED". FLOODS: the soak controller's floods, one line
each, "FIRST_MS LAST_MS MESSAGES" on the same clock. Prints the 99th percentile and
the longest tick outside the floods, the messages dropped outside them, and
the floods' own figures. Exits 1 when the 99th percentile is 5 ms or more,
when a message was dropped outside the floods, or when no tick outside them
was logged; 0 otherwise.
"""
import sys

if len(sys.argv) != 3:
    print("usage: scripts/tick_verdict.py TICK_LOG FLOODS", file=sys.stderr)
    sys.exit(2)
ticks_path, floods_path = sys.argv[1:3]
status = 0

# A flood's window: from its first message to a second after its last, when
# the queue has long been emptied of it.
floods = []
try:
    floods = [tuple(map(float, l.split()[:2])) for l in open(floods_path) if l.strip()]
except OSError:
    pass
outside, inside = [], []
dropped_out = dropped_in = 0
try:
    tick_lines = open(ticks_path).readlines()
except OSError:
    tick_lines = []
for line in tick_lines:
    f = line.split()
    if len(f) != 3:
        continue
    start, length, dropped = float(f[0]), int(f[1]), int(f[2])
    end = start + length / 1000.0
    if any(start <= b + 1000.0 and end >= a for a, b in floods):
        inside.append(length)
        dropped_in += dropped
    else:
        outside.append(length)
        dropped_out += dropped
if outside:
    ordered = sorted(outside)
    p99 = ordered[max(0, -(-99 * len(ordered) // 100) - 1)]
    print("ticks outside the floods: %d; 99th percentile %.2f ms (limit: under 5 ms), "
          "longest %.2f ms" % (len(ordered), p99 / 1000.0, ordered[-1] / 1000.0))
    if p99 >= 5000:
        print("FAIL: the 99th percentile of the ticks outside the floods is 5 ms or more")
        status = 1
else:
    print("ticks outside the floods: none logged")
    print("FAIL: the editor logged no tick outside the floods")
    status = 1
print("messages dropped outside the floods: %d (limit: 0)" % dropped_out)
if dropped_out:
    print("FAIL: messages were dropped outside the floods")
    status = 1
if inside:
    print("during the %d floods: %d ticks, longest %.2f ms, %d messages dropped"
          % (len(floods), len(inside), max(inside) / 1000.0, dropped_in))
sys.exit(status)
