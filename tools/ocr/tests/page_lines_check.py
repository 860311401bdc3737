#!/usr/bin/env python3
"""Checks what `ocr page` or `ocr page --front` printed for a rendered page against the page's text.

    page_lines_check.py OUTPUT TRUTH [--ceiling CER] [--count SLACK] [--must TEXT]

Every line must come back, in order (line boxes going down the page), no line box more than twice as tall as
the page's middle one, each holding only characters whose boxes lie within its own rows; with --count, each
line as many characters as its text (spaces left out) give or take SLACK; with --ceiling, each line's character error rate (spaces left out) must stay
under it; --must names a character that must be read (as often as the truth holds it, at least half).
Exits 1 with the reason on the first failure."""
import sys


def distance(a, b):
    row = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        diagonal, row[0] = row[0], i
        for j in range(1, len(b) + 1):
            up = row[j]
            row[j] = min(row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1]))
            diagonal = up
    return row[len(b)]


def main():
    args = sys.argv[1:]
    output, truth = args[0], args[1]
    ceiling = float(args[args.index("--ceiling") + 1]) if "--ceiling" in args else None
    must = args[args.index("--must") + 1] if "--must" in args else None
    slack = int(args[args.index("--count") + 1]) if "--count" in args else None
    lines = [l for l in open(truth, encoding="utf-8").read().split("\n") if l.strip()]
    rows = [r.rstrip("\n").split("\t") for r in open(output, encoding="utf-8")]
    if any("Execution time" in "\t".join(r) for r in rows):
        sys.exit("the analysis banner is in the output")
    if not rows or rows[-1] != ["status 0"]:
        sys.exit("status: %s" % (rows[-1] if rows else "nothing printed"))
    read = []  # per line: [top, bottom, text]
    for r in rows:
        if len(r) < 12:
            continue
        level, top, height, text = r[0], int(r[7]), int(r[9]), r[11]
        if level == "4":
            read.append([top, top + height - 1, ""])
        elif level == "6":
            if not read:
                sys.exit("a character before any line")
            line = read[-1]
            ctop, cbottom = top, top + height - 1
            # A character of this line lies within its rows (a stale one of another line does not).
            if ctop < line[0] - 2 or cbottom > line[1] + 2:
                sys.exit("line %d holds %r at rows %d-%d outside its rows %d-%d"
                         % (len(read), text, ctop, cbottom, line[0], line[1]))
            line[2] += text
    if len(read) != len(lines):
        sys.exit("%d lines read of %d: %s" % (len(read), len(lines), [l[2] for l in read]))
    for k in range(1, len(read)):
        if read[k][0] <= read[k - 1][0]:
            sys.exit("line %d comes before line %d on the page" % (k + 1, k))
    heights = sorted(l[1] - l[0] + 1 for l in read)
    middle = heights[len(heights) // 2]
    for k, l in enumerate(read):
        if l[1] - l[0] + 1 > 2 * middle:
            sys.exit("line %d is %d rows tall, the middle line %d" % (k + 1, l[1] - l[0] + 1, middle))
    if slack is not None:
        for k, (line, got) in enumerate(zip(lines, read)):
            want, text = line.replace(" ", ""), got[2].replace(" ", "")
            if abs(len(text) - len(want)) > slack:
                sys.exit("line %d: %d characters %r for %d" % (k + 1, len(text), got[2], len(want)))
    if ceiling is not None:
        for k, (line, got) in enumerate(zip(lines, read)):
            want, text = line.replace(" ", ""), got[2].replace(" ", "")
            rate = distance(text, want) / max(1, len(want))
            if rate > ceiling:
                sys.exit("line %d: %r for %r (%.3f over %.3f)" % (k + 1, got[2], line, rate, ceiling))
    if must is not None:
        wanted = sum(l.count(must) for l in lines)
        found = sum(l[2].count(must) for l in read)
        if 2 * found < wanted:
            sys.exit("%r read %d times of %d: %s" % (must, found, wanted, [l[2] for l in read]))
    print("%d lines in order" % len(read))


if __name__ == "__main__":
    main()
