#!/usr/bin/env python3
"""qzcalendar contacts against the local service stand-in: a feed that is read lists its contacts and exits
0; a feed that fails (an error status, an answer that is no feed, a redirect to a plain-http address) is
reported and exits non-zero, and no address it prints carries its query."""
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading

QZ, SERVER = sys.argv[1], sys.argv[2]
SECRET = "code-that-must-not-be-shown"


class NotAFeed(http.server.BaseHTTPRequestHandler):
    """Answers 200 with a page that is no contacts feed, or redirects to plain http with a code."""

    def do_GET(self):
        if "redirect" in self.server.mode:
            self.send_response(302)
            self.send_header("Location", "http://contacts.example.org/back?code=" + SECRET)
            self.end_headers()
            return
        body = b"<html><body>Welcome</body></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def local_server(mode):
    server = http.server.HTTPServer(("127.0.0.1", 0), NotAFeed)
    server.mode = mode
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def service(extra, fixtures):
    path = os.path.join(tempfile.mkdtemp(), "fixtures.json")
    with open(path, "w") as f:
        json.dump(fixtures, f)
    p = subprocess.Popen([SERVER, "--fixtures", path] + extra, stdout=subprocess.PIPE, text=True)
    line = p.stdout.readline().split()
    return p, int(line[1])


failures = 0


def check(ok, what):
    global failures
    print(("ok   " if ok else "FAIL ") + what)
    failures += not ok


fixtures = {"contacts": [[{"name": "zoe", "email": "zoe@x.org"}, {"name": "Adam", "email": "adam@x.org"}]]}
for case in ["read", "HTTP 500", "no feed", "redirect"]:
    extra = ["--fail-path", "/m8"] if case == "HTTP 500" else []
    server, port = service(extra, fixtures)
    base = "http://127.0.0.1:%d" % port
    contacts = base
    other = None
    if case in ("no feed", "redirect"):
        other = local_server(case)
        contacts = "http://127.0.0.1:%d" % other.server_address[1]
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data")
        settings = []
        for key, value in [("authorize", base), ("token", base), ("api", base), ("contacts", contacts),
                           ("client-id", "test-client"), ("client-secret", "test-secret")]:
            settings += ["--set", "CalendarService.%s=%s" % (key, value)]
        run = lambda args: subprocess.run([QZ] + settings + args, env=env, capture_output=True, text=True,
                                          timeout=180)
        login = run(["login", "--auto-approve"])
        check(login.returncode == 0 and "signed in as" in login.stdout, case + ": login " + login.stdout.strip())
        out = run(["contacts"])
        shown = out.stdout + out.stderr
        if case == "read":
            names = [json.loads(l)["name"] for l in out.stdout.splitlines()]
            check(out.returncode == 0 and names == ["Adam", "zoe"], case + ": %s" % names)
        else:
            said = [l for l in out.stderr.splitlines() if l.startswith("qzcalendar:")]
            check(out.returncode == 1 and out.stdout == "" and len(said) == 1, case + ": exit %d, %s" %
                  (out.returncode, said))
            want = {"HTTP 500": "HTTP 500", "no feed": "(HTTP 200) is not a contacts feed",
                    "redirect": "plain http is only used for loopback hosts"}[case]
            check(want in out.stderr, case + ": says " + repr(want))
        check(SECRET not in shown and "showdeleted" not in shown, case + ": no address with its query shown")
        if case != "read":
            print("     " + out.stderr.strip().replace("\n", "\n     "))
    server.terminate()
    server.wait()
    if other:
        other.shutdown()
sys.exit(1 if failures else 0)
