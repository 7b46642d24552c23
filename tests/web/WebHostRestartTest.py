#!/usr/bin/env python3
"""What a user is told of a form sent again after the web host restarted: qzwebhost over a new
demo database is killed between the commit of a rating (then of a comment) and its answer, or
stopped after answering, and started again; the user logs on anew and sends the same form
again. A form stored is answered as its first sending was and stored once; without a session,
or from another user's, nothing is told of it; a form never stored is told nothing was saved.
On SQLite, and on PostgreSQL when the tests' server is there (QZ_TEST_PG_HOST).

    WebHostRestartTest.py --bin <build/bin> --work <folder>
"""
import argparse
import os
import re
import secrets
import shutil
import signal
import sqlite3
import subprocess
import sys
import urllib.error
import urllib.parse
import urllib.request

failures = []
passes = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    (passes if condition else failures).append(what)


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


class Client:
    def __init__(self, base):
        self.base = base
        self.cookie = ""

    def request(self, path, form=None):
        """(status, Location, body); status None when the connection ended without an answer."""
        data = urllib.parse.urlencode(form).encode() if form is not None else None
        req = urllib.request.Request(self.base + path, data=data)
        if self.cookie:
            req.add_header("Cookie", self.cookie)
        try:
            r = urllib.request.build_opener(NoRedirect).open(req, timeout=30)
        except urllib.error.HTTPError as e:
            r = e
        except (urllib.error.URLError, ConnectionError, OSError):
            return None, "", ""
        set_cookie = r.headers.get("Set-Cookie", "")
        if set_cookie.startswith("qzsession="):
            self.cookie = set_cookie.split(";")[0]
        return r.status, r.headers.get("Location", ""), r.read().decode()

    def log_on(self, user, password):
        status, _, _ = self.request("/login.asp", {"user": user, "password": password})
        return status == 303

    def form(self, path, action):
        """The hidden fields of the form on the page at `path` that sends to `action`."""
        _, _, page = self.request(path)
        at = page.find('action="%s"' % action)
        fields = re.findall(r'<input type="hidden" name="(\w+)" value="([^"]*)"', page[at:page.find("</form>", at)])
        return dict(fields)


class Host:
    started = []  # every host, ended whatever the test meets

    def __init__(self, bin_folder, connection, env, kill_after_commit=False):
        env = dict(env)
        if kill_after_commit:
            env["QZ_WEBHOST_TEST_KILL_AFTER_COMMIT"] = "1"
        self.process = subprocess.Popen([os.path.join(bin_folder, "qzwebhost"), "--port", "0", connection], env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        Host.started.append(self.process)
        line = self.process.stdout.readline()
        self.base = "http://" + line.split("http://", 1)[1].split("/", 1)[0] if "http://" in line else ""

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        return self.process.wait(30)


def engines(bin_folder, work, env):
    db = os.path.join(work, "restart.db")
    yield "SQLite", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db, \
        lambda sql: sqlite3.connect(db).execute(sql).fetchone()[0]
    host, port, user = (os.environ.get(k, "") for k in ("QZ_TEST_PG_HOST", "QZ_TEST_PG_PORT", "QZ_TEST_PG_USER"))
    if not host:
        print("no PostgreSQL server for the test (QZ_TEST_PG_HOST): SQLite only")
        return
    name = "qzrestart_" + secrets.token_hex(4)

    def pg(sql):
        sql = re.sub(r"\b(qz\w+)", r'"\1"', sql)  # the tables' names keep their case there
        out = subprocess.run(["psql", "-h", host, "-p", port, "-U", user, "-d", name, "-tAc", sql],
                             capture_output=True, text=True, check=True)
        return int(out.stdout.strip())
    yield "PostgreSQL", "Provider=SQLOLEDB;Data Source=%s,%s;Initial Catalog=%s;User ID=%s" % (host, port, name, user), pg
    subprocess.run(["psql", "-h", host, "-p", port, "-U", user, "-d", "postgres", "-c", "DROP DATABASE " + name],
                   capture_output=True)


def walk(engine, bin_folder, connection, env, count, password):
    rates = "SELECT COUNT(*) FROM qzZSystemWebRate"
    comments = "SELECT COUNT(*) FROM qzZSystemWebComment"
    item = "/qzWebStyle1.asp?id=1&catid=2&pg=0&cpg=qzWebStyle1.asp"
    comment_page = "/qzComment.asp?id=1&catid=2&pg=0&question=1"

    host = Host(bin_folder, connection, env, kill_after_commit=True)
    demo = Client(host.base)
    check(demo.log_on("Demo", password), engine + ": Demo logs on")
    rating = dict(demo.form(item, "qzRate.asp"), Rate="RateSecond", B1="Submit")
    never_sent = dict(demo.form(item, "qzRate.asp"), Rate="RateSecond", B1="Submit")
    before_rates, before_comments = count(rates), count(comments)
    status, _, _ = demo.request("/qzRate.asp", rating)
    killed = host.process.wait(30)
    check(status is None and killed == -signal.SIGKILL and count(rates) == before_rates + 1,
          engine + ": the host is killed between the rating's commit and its answer (%s, %s)" % (status, killed))

    host = Host(bin_folder, connection, env, kill_after_commit=True)
    demo.base = host.base
    status, _, body = demo.request("/qzRate.asp", rating)
    check(status == 401 and "this sending saved nothing" in body,
          engine + ": sent again with the ended session: log on again, nothing said of the rating")
    demo.log_on("Demo", password)
    comment = dict(demo.form(comment_page, "qzComment.asp"), comment="Stored once")
    status, _, _ = demo.request("/qzComment.asp", comment)
    check(host.process.wait(30) == -signal.SIGKILL and count(comments) == before_comments + 1,
          engine + ": killed again between the comment's commit and its answer")

    host = Host(bin_folder, connection, env)
    system = Client(host.base)
    system.log_on("SYSTEM", password)
    for form, action in ((rating, "/qzRate.asp"), (comment, "/qzComment.asp")):
        status, _, body = system.request(action, form)
        check(status == 403 and "does not belong to your session" in body,
              engine + ": another user sending the stored form is told it is not his, nothing of it: %s" % status)
    demo.base = host.base
    demo.log_on("Demo", password)
    status, location, _ = demo.request("/qzRate.asp", rating)
    check(status == 303 and location.startswith("/qzWebStyle1.asp?id=1&catid=2"),
          engine + ": after a new log-on the rating is answered as the first time: %s %s" % (status, location))
    status, location, _ = demo.request("/qzComment.asp", comment)
    check(status == 303 and location.startswith("/qzWebStyle1.asp?id=1&catid=2"),
          engine + ": and the comment too: %s" % status)
    status, _, body = demo.request("/qzRate.asp", never_sent)
    check(status == 403 and "Nothing was saved" in body, engine + ": a form never stored is told nothing was saved")

    # Answered, the host stopped and started again: the same form sent again is still known.
    answered = dict(demo.form(item, "qzRate.asp"), Rate="RateFourth", B1="Submit")
    status, first, _ = demo.request("/qzRate.asp", answered)
    stopped = host.stop()
    host = Host(bin_folder, connection, env)
    demo.base = host.base
    demo.log_on("Demo", password)
    status, location, _ = demo.request("/qzRate.asp", answered)
    check(stopped == 0 and status == 303 and location == first,
          engine + ": a rating answered, the host stopped and started, sent again: answered as the first time")
    check(count(rates) == before_rates + 2 and count(comments) == before_comments + 1,
          engine + ": each form stored once (%d ratings, %d comments)" % (count(rates) - before_rates,
                                                                          count(comments) - before_comments))
    host.stop()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    password = secrets.token_urlsafe(12)
    env = dict(os.environ, QZ_SYSTEM_PASSWORD=password, QT_QPA_PLATFORM="offscreen")
    for engine, connection, count in engines(a.bin, a.work, env):
        created = subprocess.run([os.path.join(a.bin, "qzcreatedb"), "--demo", connection], env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        check(created.returncode == 0, engine + ": the demo database is made " + created.stderr.strip())
        try:
            if created.returncode == 0:
                walk(engine, a.bin, connection, env, count, password)
        finally:
            for process in Host.started:
                if process.poll() is None:
                    process.kill()
                    process.wait(30)
    print("%d passed, %d failed" % (len(passes), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
