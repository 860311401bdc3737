#!/usr/bin/env python3
"""qzcalendar rrule: the lines of the repeat choices for a start of 10 June 2015, each read back by
dateutil, whose first occurrences must be the dates the choice means."""
import datetime
import os
import subprocess
import sys
import tempfile

from dateutil.rrule import rrulestr

QZ = sys.argv[1]
D = datetime.datetime
CASES = [
    (["--freq", "daily"], "RRULE:FREQ=DAILY;INTERVAL=1", [D(2015, 6, 10), D(2015, 6, 11), D(2015, 6, 12)]),
    (["--freq", "weekly", "--every", "2", "--byday", "MO,WE", "--count", "10"],
     "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;COUNT=10", [D(2015, 6, 10), D(2015, 6, 22), D(2015, 6, 24)]),
    (["--freq", "weekly"], "RRULE:FREQ=WEEKLY;INTERVAL=1;BYDAY=WE", [D(2015, 6, 10), D(2015, 6, 17), D(2015, 6, 24)]),
    (["--freq", "monthly", "--monthly", "weekday", "--until", "2015-12-31"],
     "RRULE:FREQ=MONTHLY;INTERVAL=1;BYDAY=+2WE;UNTIL=20160101", [D(2015, 6, 10), D(2015, 7, 8), D(2015, 8, 12)]),
    (["--freq", "monthly", "--every", "3"], "RRULE:FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=10",
     [D(2015, 6, 10), D(2015, 9, 10), D(2015, 12, 10)]),
    (["--freq", "yearly", "--count", "5"], "RRULE:FREQ=YEARLY;INTERVAL=1;BYMONTH=6;BYMONTHDAY=10;COUNT=5",
     [D(2015, 6, 10), D(2016, 6, 10), D(2017, 6, 10)]),
]

failures = 0
with tempfile.TemporaryDirectory() as home:
    env = dict(os.environ, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home, TZ="Europe/Berlin")
    run = lambda args: subprocess.run([QZ, "rrule", "--start", "2015-06-10"] + args, env=env,
                                      capture_output=True, text=True, timeout=60)
    for args, line, first in CASES:
        out = run(args)
        got = out.stdout.strip()
        rule = rrulestr(got.replace("RRULE:", ""), dtstart=D(2015, 6, 10)) if out.returncode == 0 else None
        occurrences = list(rule[:3]) if rule is not None else []
        ok = got == line and occurrences == first
        print(("ok   " if ok else "FAIL ") + got, [d.date().isoformat() for d in occurrences])
        failures += not ok
    # The end-by date's rule stops on the chosen last day; typing 1000 into the count leaves 999.
    last = list(rrulestr(run(CASES[3][0]).stdout.strip().replace("RRULE:", ""), dtstart=D(2015, 6, 10)))[-1]
    count = run(["--freq", "daily", "--count", "1000"]).stdout.strip()
    bad = run(["--freq", "daily", "--count", "12a"])
    for ok, what in [(last == D(2015, 12, 9), "last monthly date %s" % last.date()),
                     (count == "RRULE:FREQ=DAILY;INTERVAL=1;COUNT=999", count),
                     (bad.returncode == 2 and bad.stderr.count("\n") == 1, "a bad count is one line and exit 2")]:
        print(("ok   " if ok else "FAIL ") + what)
        failures += not ok
sys.exit(1 if failures else 0)
