#!/usr/bin/env python3
"""A timer's serial line played on a pseudo-terminal, for the finish
trigger's line mode. Prints the slave's name, then takes commands on stdin:

  anchor          takes the calendar time now and counts on from it on the
                  boot-time clock, as lapo does from its first reading: a
                  calendar clock being slewed then moves neither; prints
                  "anchored"
  send N GAP_MS [SHIFT_MS [CHANNEL]]
                  writes N lines GAP_MS apart; prints "T <epoch seconds>"
                  for each, read just before its first byte is written.
                  Without SHIFT_MS a line is a number alone; with it the
                  line carries its CHANNEL (C1 unless given) and the local
                  time of day of its write plus SHIFT_MS, as a timer with
                  its own clock sends it, and the time of day written
                  follows the epoch seconds: "T <seconds> HH:MM:SS.ffff"
  close           closes the pseudo-terminal: the device is gone
  reopen [N]      opens a new one, writes N lines to it at once (before
                  lapo can have opened it again) and prints its name
  quit
"""
import os
import sys
import time
import tty


# Raw, so nothing comes back to be read (no thread reads the master: a
# thread blocked in a read would keep it open past its close).
def open_pty():
    master, slave = os.openpty()
    tty.setraw(slave)
    return master, slave, os.ttyname(slave)


def main():
    master, slave, name = open_pty()
    print(name, flush=True)
    count = 0
    anchor = None  # calendar seconds less boot-time seconds

    def time_of_day(at, shift_ms):
        stamp = at + shift_ms / 1000.0
        clock = time.localtime(stamp)
        fraction = int((stamp - int(stamp)) * 10000)
        return "%02d:%02d:%02d.%04d" % (clock.tm_hour, clock.tm_min, clock.tm_sec, fraction)

    def line(time_of_day=None, channel="C1"):
        nonlocal count
        count += 1
        if time_of_day is None:
            return b"%04d\r\n" % count
        return ("%04d %s %s\r\n" % (count, channel, time_of_day)).encode()

    def now():
        if anchor is None:
            return time.time()
        return time.clock_gettime(time.CLOCK_BOOTTIME) + anchor

    for command in sys.stdin:
        words = command.split()
        if not words:
            continue
        if words[0] == "send":
            n, gap = int(words[1]), int(words[2]) / 1000.0
            shift = int(words[3]) if len(words) > 3 else None
            channel = words[4] if len(words) > 4 else "C1"
            for _ in range(n):
                at = now()
                if shift is None:
                    os.write(master, line())
                    print("T %.6f" % at, flush=True)
                else:
                    written = time_of_day(at, shift)
                    os.write(master, line(written, channel))
                    print("T %.6f %s" % (at, written), flush=True)
                time.sleep(gap)

        elif words[0] == "anchor":
            anchor = time.time() - time.clock_gettime(time.CLOCK_BOOTTIME)
            print("anchored", flush=True)
        elif words[0] == "close":
            os.close(slave)
            os.close(master)
            print("closed", flush=True)
        elif words[0] == "reopen":
            master, slave, name = open_pty()
            for _ in range(int(words[1]) if len(words) > 1 else 0):
                os.write(master, line())
            print(name, flush=True)
        elif words[0] == "quit":
            break


if __name__ == "__main__":
    main()
