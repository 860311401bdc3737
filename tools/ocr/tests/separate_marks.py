# N separate marks, 2 pixels wide and 2 apart, as a 24-bit BMP: a line of N segments for the CJK line checks.
# Usage: separate_marks.py N FILE
import struct
import sys

n, path = int(sys.argv[1]), sys.argv[2]
w, h = 4 * n + 8, 40
stride = (3 * w + 3) // 4 * 4
rows = []
for y in range(h):
    row = bytearray(b"\xff" * stride)
    if 10 <= y < 30:
        for i in range(n):
            for x in (4 + 4 * i, 5 + 4 * i):
                row[3 * x:3 * x + 3] = b"\x00\x00\x00"
    rows.append(bytes(row))
data = b"".join(reversed(rows))
header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 11811, 11811, 0, 0)
open(path, "wb").write(header + info + data)
