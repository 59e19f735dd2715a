#!/usr/bin/env python3
"""Idle CPU and resident memory of the open editor window.

Runs on the X display in $DISPLAY (bench runners start Xvfb). Starts a JACK
server of its own (dummy driver, unique name) so that the editor opens a
real MIDI port as it would on a user's machine, starts the program, waits
until its window is mapped and has settled, then measures its CPU time over
ten seconds and its resident set size. The program that shows the same
window and does nothing else (same_widgets_frame: no MIDI, document, log
or printing) is measured the same way as the yardstick. With a JACK server, the MIDI
input object alone (BARE_JACK_INPUT: an RtMidiIn on the JACK back end, whose
client wakes up every JACK period) is measured too: the editor cannot idle
below it while it listens through JACK.

    idle_and_memory.py NOTELOOM SAME_WIDGETS_FRAME [BARE_JACK_INPUT] [--seconds N]
"""
import argparse
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15; after the ")" they are 12 and 13.
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def rss_by_mapping(pid):
    """Resident KiB per mapped file (anonymous memory under its own name)."""
    found = {}
    name = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split()
            if "-" in head[0] and not head[0].endswith(":"):
                name = os.path.basename(head[5]) if len(head) > 5 else "[anonymous]"
            elif head[0] == "Rss:":
                found[name] = found.get(name, 0) + int(head[1])
    return found


def window_shown(title):
    """Whether a window whose title ends in title is there (the editor names
    its file first: "show.vtmidi – Midi Editor")."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    return f'{title}"' in out


def measure(program, title, seconds, settle):
    """CPU share and memory of program at rest; title: the window to wait
    for, None for a program without a window."""
    proc = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 30
        while title is not None and not window_shown(title):
            if proc.poll() is not None:
                raise RuntimeError(f"{program} ended before showing its window")
            if time.monotonic() > deadline:
                raise RuntimeError(f"{program} showed no window within 30 s")
            time.sleep(0.05)
        time.sleep(settle)
        cpu0, wall0 = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(seconds)
        cpu1, wall1 = cpu_seconds(proc.pid), time.monotonic()
        return 100.0 * (cpu1 - cpu0) / (wall1 - wall0), rss_kib(proc.pid), rss_by_mapping(proc.pid)
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def own_dev_shm():
    """Gives this process, and the JACK server and programs it starts, a
    /dev/shm of their own, as the JACK tests have (tests/midi/jack_isolation.h):
    a new mount namespace, / made private, a tmpfs on /dev/shm. So no stale
    JACK state of the machine reaches the server, and it leaves none behind.
    As root a mount namespace alone, else a user namespace mapping the user to
    root. False where no namespace can be had."""
    libc = ctypes.CDLL(None, use_errno=True)
    clone_newns, clone_newuser = 0x00020000, 0x10000000
    ms_nosuid, ms_nodev, ms_rec, ms_private = 0x2, 0x4, 0x4000, 0x40000
    uid, gid = os.geteuid(), os.getegid()
    if libc.unshare(clone_newns) != 0:
        if libc.unshare(clone_newuser | clone_newns) != 0:
            return False
        for path, text in (("/proc/self/setgroups", "deny"),
                           ("/proc/self/uid_map", f"0 {uid} 1"),
                           ("/proc/self/gid_map", f"0 {gid} 1")):
            with open(path, "w") as f:
                f.write(text)
    # Private first: a mount on a shared / would show on the machine too.
    if libc.mount(None, b"/", None, ms_rec | ms_private, None) != 0:
        return False
    return libc.mount(b"tmpfs", b"/dev/shm", b"tmpfs", ms_nosuid | ms_nodev, b"mode=1777") == 0


def start_jack():
    if not shutil.which("jackd"):
        return None
    name = f"noteloom-bench-{os.getpid()}"
    os.environ["JACK_DEFAULT_SERVER"] = name
    os.environ["JACK_NO_START_SERVER"] = "1"
    jack = subprocess.Popen(["jackd", "-n", name, "-d", "dummy"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        if subprocess.run(["jack_lsp"], capture_output=True).returncode == 0:
            return jack
        time.sleep(0.1)
    jack.kill()
    jack.wait()
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("noteloom")
    parser.add_argument("same_widgets_frame")
    parser.add_argument("bare_jack_input", nargs="?")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--settle", type=float, default=2.0)
    args = parser.parse_args()
    if not own_dev_shm():
        print("the JACK server uses the machine's /dev/shm: no namespace could be had",
              file=sys.stderr)

    def report(label, editor, base, floor=None):
        cpu, rss, own = editor
        base_cpu, base_rss, base_own = base
        print(f"{label}:")
        print(f"  idle CPU over {args.seconds:.0f} s: {cpu:.2f} % of one core (target < 0.5 %); "
              f"same-widgets program {base_cpu:.2f} %")
        if floor is not None:
            print(f"  idle CPU of the MIDI input object alone (an RtMidiIn on JACK): "
                  f"{floor[0]:.2f} %; the editor beyond it: {cpu - floor[0]:+.2f} %")
        print(f"  resident memory, editor / same-widgets program: {rss / base_rss:.2f}x "
              f"({rss / 1024:.1f} / {base_rss / 1024:.1f} MiB, "
              f"{(rss - base_rss) / 1024:+.1f} MiB; target at most +3 MiB)")
        extra = sorted(((own.get(k, 0) - base_own.get(k, 0), k) for k in own), reverse=True)
        print("  largest extra resident mappings: " +
              ", ".join(f"{k} {kib / 1024:.2f} MiB" for kib, k in extra[:6]))

    # No MIDI server at all: the editor shows "No midi".
    os.environ["JACK_DEFAULT_SERVER"] = f"noteloom-bench-absent-{os.getpid()}"
    os.environ["JACK_NO_START_SERVER"] = "1"
    base = measure(args.same_widgets_frame, "Midi Editor", args.seconds, args.settle)
    report("without a MIDI server",
           measure(args.noteloom, "Midi Editor", args.seconds, args.settle), base)

    jack = start_jack()
    if jack:
        try:
            editor = measure(args.noteloom, "Midi Editor", args.seconds, args.settle)
            floor = None
            if args.bare_jack_input:
                floor = measure(args.bare_jack_input, None, args.seconds, args.settle)
            report("with a JACK server, the ports looked at once a second (JACK's shared "
                   "buffers count as resident)", editor, base, floor)
        finally:
            jack.terminate()
            jack.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
