#!/usr/bin/env python3
"""Tab to its row on the screen, for two lapo binaries in the same run.

Each binary runs a started race in a tmux window of 80x25. One tmux client
in control mode sends every Tab and hears every byte a pane writes as it
comes (%output), so no tmux command is started per key and the figure is
the program's: from the Tab leaving this script to the output after which
the finish's row is on the pane. Tabs go to the two binaries in turn, with
a random pause of 30 to 80 ms between them, so each program has gone back
to sleep when its Tab comes and both meet the same machine. The finish view
shows the first 21 finishes: each race takes 20 Tabs (or the number given),
then a new race starts.

Usage: bench/key_latency.py EARLIER_LAPO THIS_LAPO [rounds] [tabs a round]
"""
import os
import random
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

earlier, this = (os.path.realpath(p) for p in sys.argv[1:3])
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 10
round_tabs = min(21, int(sys.argv[4]) if len(sys.argv) > 4 else 20)
work = tempfile.mkdtemp(prefix="lapo-klat-")
socket = os.path.join(work, "tmux")  # goes with the scratch folder


def tmux(*args):
    subprocess.run(["tmux", "-S", socket, "-f", "/dev/null", *args], check=True,
                   stdout=subprocess.DEVNULL)


class Control:
    """A tmux control-mode client: commands in, notifications out."""

    def __init__(self):
        self.proc = subprocess.Popen(
            ["tmux", "-S", socket, "-f", "/dev/null", "-C", "attach", "-t", "klat"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.buffer = b""

    def send(self, command):
        self.proc.stdin.write(command.encode() + b"\n")

    def line(self, timeout):
        """The next line from tmux and when it came, or None at the timeout."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                return None, None
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                raise RuntimeError("the tmux control client ended")
            self.buffer += chunk
        at = time.monotonic_ns()
        text, self.buffer = self.buffer.split(b"\n", 1)
        return text.decode("utf-8", "replace"), at

    def drain(self):
        """Forgets what tmux has said so far: output from before a Tab."""
        while self.line(0)[0] is not None:
            pass

    def capture(self, pane):
        """The pane's text, asked through the control client, and when the
        pane's last output came before the answer (None if none came)."""
        self.send(f"capture-pane -p -t {pane}")
        lines, inside, last_output = [], False, None
        while True:
            text, at = self.line(5)
            if text is None:
                raise RuntimeError("no answer to capture-pane")
            if text.startswith("%begin"):
                inside = True
            elif text.startswith("%end") or text.startswith("%error"):
                if inside:
                    return lines, last_output
            elif inside:
                lines.append(text)
            elif text.startswith(f"%output {pane} "):
                last_output = at


def row_shown(lines, number):
    pattern = re.compile(rf"^ *{number}\. +\d+:\d\d\.\d")
    return any(pattern.match(line) for line in lines)


def start_race(control, name, binary, round_number):
    """A new race of the binary in a window of its own; its pane's id."""
    folder = os.path.join(work, f"{name}-{round_number}")
    os.makedirs(folder)
    with open(os.path.join(folder, "lapo.sls"), "w") as f:
        f.write("<Latence>\n1..99 +1 'Test'\n")
    pane = subprocess.run(["tmux", "-S", socket, "new-window", "-d", "-P", "-F", "#{pane_id}", "-t", "klat",
                           "-c", folder, f"exec '{binary}'"],
                          check=True, capture_output=True, text=True).stdout.strip()
    wait_for(control, pane, lambda lines: len(lines) > 23 and lines[23].startswith(" Novy zavod"))
    control.send(f"send-keys -t {pane} F9")
    wait_for(control, pane, lambda lines: len(lines) > 23 and "ZAVOD ODSTARTOVAN" in lines[23])
    return pane


def wait_for(control, pane, condition):
    for _ in range(1000):
        if condition(control.capture(pane)[0]):
            return
        time.sleep(0.01)
    raise RuntimeError(f"{pane} never showed what was waited for")


def one_tab(control, pane, number):
    """Milliseconds from the Tab to the pane's output that put its row there:
    the last that came before the first capture that shows the row."""
    control.drain()
    control.send(f"send-keys -t {pane} Tab")
    sent = time.monotonic_ns()
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        text, at = control.line(5)
        if text is None:
            break
        if not text.startswith(f"%output {pane} "):
            continue
        lines, later = control.capture(pane)
        if row_shown(lines, number):
            return ((later or at) - sent) / 1e6
    raise RuntimeError(f"{pane}: finish {number} never appeared")


def main():
    tmux("new-session", "-d", "-s", "klat", "-x", "80", "-y", "25", "-n", "idle", "sleep 100000", ";",
         "set", "-g", "exit-empty", "off", ";", "set", "-g", "escape-time", "10", ";",
         "set", "-g", "default-terminal", "tmux-256color")
    control = Control()
    control.send("refresh-client -C 80x25")
    times = {"earlier": [], "this": []}
    binaries = {"earlier": earlier, "this": this}
    panes = {}
    for round_number in range(rounds):
        for name, binary in binaries.items():
            if name in panes:
                tmux("kill-pane", "-t", panes[name])
            panes[name] = start_race(control, name, binary, round_number)
        time.sleep(0.5)
        for number in range(1, round_tabs + 1):
            order = list(binaries) if number % 2 else list(reversed(binaries))
            for name in order:
                time.sleep(random.uniform(0.030, 0.080))
                times[name].append(one_tab(control, panes[name], number))
    control.proc.stdin.close()
    load = open("/proc/loadavg").read().split()[:3]
    print(f"Tab -> row, {rounds} races of {round_tabs} Tabs each, tmux control mode; "
          f"load average {' '.join(load)}")
    for name, values in times.items():
        values.sort()
        n = len(values)
        print(f"{name}: {binaries[name]}: n={n} min={values[0]:.3f} median={statistics.median(values):.3f} "
              f"p90={values[int(n * 0.9)]:.3f} max={values[-1]:.3f} ms")
    a, b = statistics.median(times["earlier"]), statistics.median(times["this"])
    print(f"Tab -> row: median {a:.3f} ms earlier, {b:.3f} ms now (x{b / a:.2f})")


try:
    main()
finally:
    subprocess.run(["tmux", "-S", socket, "kill-server"], stderr=subprocess.DEVNULL)
    shutil.rmtree(work, ignore_errors=True)
