#!/usr/bin/env python3
"""qzcalendar login with each of its file writes failing in turn (a library preloaded for the test): a login
that says "signed in" has kept its token file, one that did not exits non-zero with the reason. Then a token
file that others could read: the next command says the tokens were exposed and removes the file, and a
logout when signed out changes nothing."""
import json
import os
import stat
import subprocess
import sys
import tempfile

QZ, SERVER, FAILING_CALLS = sys.argv[1], sys.argv[2], sys.argv[3]
failures = 0


def check(ok, what):
    global failures
    print(("ok   " if ok else "FAIL ") + what)
    failures += not ok


fixtures_path = os.path.join(tempfile.mkdtemp(), "fixtures.json")
with open(fixtures_path, "w") as f:
    json.dump({"contacts": [[{"name": "zoe", "email": "zoe@x.org"}]]}, f)
server = subprocess.Popen([SERVER, "--fixtures", fixtures_path], stdout=subprocess.PIPE, text=True)
base = "http://127.0.0.1:%s" % server.stdout.readline().split()[1]
settings = []
for key in ["authorize", "token", "api", "contacts"]:
    settings += ["--set", "CalendarService.%s=%s" % (key, base)]
settings += ["--set", "CalendarService.client-id=test-client", "--set", "CalendarService.client-secret=test-secret"]


def run(home, args, fail_at=None, report=None):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data")
    if fail_at:
        asan = env.get("ASAN_OPTIONS", "")
        env.update(LD_PRELOAD=FAILING_CALLS, HWR_FAIL_CALLS="write,fsync,rename", HWR_FAIL_AT=str(fail_at),
                   HWR_FAIL_REPORT=report, ASAN_OPTIONS=(asan + ":" if asan else "") + "verify_asan_link_order=0")
    return subprocess.run([QZ] + settings + args, env=env, capture_output=True, text=True, timeout=180)


def token_files(home):
    found = []
    for folder, _, files in os.walk(home + "/data"):
        found += [os.path.join(folder, f) for f in files if "oob" in f]
    return found


refused = 0
for n in range(1, 60):
    with tempfile.TemporaryDirectory() as home:
        report = home + "/failed-call"
        login = run(home, ["login", "--auto-approve"], n, report)
        failed = open(report).read().strip() if os.path.exists(report) else ""
        kept = token_files(home)
        if login.returncode == 0:
            check("signed in as" in login.stdout and len(kept) == 1,
                  "call %d (%s) failed: login said %r and kept %s" % (n, failed, login.stdout.strip(), kept))
        else:
            refused += 1
            check(login.returncode == 1 and "qzcalendar:" in login.stderr and "signed in as" not in login.stdout,
                  "call %d (%s) failed: exit %d, %r" % (n, failed, login.returncode, login.stderr.strip()))
            check(kept == [], "call %d: no token file (nor its temporary) after a refused login: %s" % (n, kept))
        if not failed:
            break
check(refused > 0, "%d logins met a failing write and said so" % refused)

with tempfile.TemporaryDirectory() as home:
    login = run(home, ["login", "--auto-approve"])
    check(login.returncode == 0, "login: " + login.stdout.strip())
    path = token_files(home)[0]
    os.chmod(path, 0o644)
    who = run(home, ["whoami"])
    check(who.returncode == 1 and "were exposed" in who.stderr and "removed" in who.stderr,
          "a 0644 token file: " + who.stderr.strip().replace("\n", " | "))
    check(not os.path.exists(path), "the exposed token file is removed")
    out = run(home, ["logout"])
    check(out.returncode == 1 and "not signed in" in out.stderr and "signed out" not in out.stdout,
          "logout when signed out: " + out.stderr.strip())

server.terminate()
server.wait()
sys.exit(1 if failures else 0)
