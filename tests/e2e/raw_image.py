#!/usr/bin/env python3
"""Writes the sectors of an ISO 9660 image as a raw BIN of 2352-byte Mode 1 sectors (sync,
address, mode, data; error codes left zero) and the CUE sheet that names it.
   raw_image.py IMAGE.iso STEM      makes STEM.bin and STEM.cue beside STEM"""
import os
import sys


def bcd(value):
    return (value // 10) << 4 | value % 10


def main(iso, stem):
    with open(iso, "rb") as source, open(stem + ".bin", "wb") as raw:
        lsn = 0
        while True:
            data = source.read(2048)
            if not data:
                break
            address = lsn + 150
            raw.write(b"\x00" + b"\xff" * 10 + b"\x00")
            raw.write(bytes([bcd(address // 4500), bcd(address // 75 % 60), bcd(address % 75), 1]))
            raw.write(data.ljust(2048, b"\x00") + b"\x00" * 288)
            lsn += 1
    with open(stem + ".cue", "w") as cue:
        cue.write('FILE "%s.bin" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n'
                  % os.path.basename(stem))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
