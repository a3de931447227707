#!/usr/bin/env python3
"""Appends keys to the lapo.jrn of a new race, as lapo would have journaled
them: F9 a second after the race's time base, then Down and Up in turn every
30 ms in the finish view, each record with its clock and its check.
Usage: make_journal.py JOURNAL KEYS   (the journal holds only its header
and the race it began with)"""
import struct
import sys


def check32(seed, data):
    h = (2166136261 ^ seed) & 0xFFFFFFFF
    for b in data:
        h ^= b
        h = (h * 16777619) & 0xFFFFFFFF
    return h


path, count = sys.argv[1], int(sys.argv[2])
RECORDS_AT = 32 + 10816  # the header, then the race block
with open(path, "rb") as f:
    start = f.read(RECORDS_AT)
header = start[:32]
assert len(start) == RECORDS_AT and header[:8] == b"LapoJRN2" and struct.unpack_from("<h", header, 8)[0] == 2, "not a new race's journal"
header_check = struct.unpack_from("<I", header, 28)[0]
seconds, millis, zone, dst = struct.unpack_from("<ihhh", header, 16)
F9, DOWN, UP = 323, 336, 328
records = bytearray()
for i in range(count):
    offset = 1000 + 30 * i
    key = F9 if i == 0 else (DOWN if i % 2 else UP)
    total = millis + offset
    stamp = struct.pack("<ihhh", seconds + total // 1000, total % 1000, zone, dst)
    body = stamp + struct.pack("<h", key)
    check = check32(header_check, struct.pack("<I", i)) ^ check32(0, body)
    records += body + struct.pack("<I", check)
with open(path, "wb") as f:
    f.write(start + records)
