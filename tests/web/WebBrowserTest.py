#!/usr/bin/env python3
"""The generated web site in a real browser: qzwebhost over a new demo database, headless
Chromium driven through chromedriver's WebDriver interface. A person logs on, sees the
menu, pages through a catalog, opens an item and rates it; script text and quotes in the
data and the request show as the text they are, and a wrong password, a form of another
session, another user's menu and a session the site does not know get a clear page and
change nothing.

    WebBrowserTest.py --bin <build/bin> --work <folder> [--screenshots <folder>]
"""
import argparse
import base64
import json
import os
import re
import secrets
import shutil
import socket
import sqlite3
import subprocess
import sys
import time
import urllib.error
import urllib.parse
import urllib.request

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"
DEVICES = [("1af4", "1000", "Virtio network device"), ("1af4", "1001", "Virtio block device"),
           ("8086", "1000", "82542 Gigabit Ethernet")]
SUBSYSTEMS = [("1af4", "1000", "1af4", "0001", "Net A"), ("1af4", "1000", "1af4", "0002", "Net B"),
              ("1af4", "1000", "8086", "0001", "Net C"), ("1af4", "1001", "1af4", "0001", "Block A"),
              ("8086", "1000", "1af4", "0001", "Intel A")]
SCRIPT_NAME = '<script>alert("x")</script> O\'Brien & "Sons"'

failures = []
passes = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    (passes if condition else failures).append(what)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebDriver:
    def __init__(self, port, profile):
        self.base = "http://127.0.0.1:%d" % port
        args = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-dev-shm-usage", "--window-size=1200,900", "--user-data-dir=" + profile]
        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": CHROMIUM, "args": args}}}}
        self.session = self.call("POST", "/session", caps)["sessionId"]

    def call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else (b"{}" if method == "POST" else None)
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=60) as r:
                return json.loads(r.read().decode())["value"]
        except urllib.error.HTTPError as e:
            raise RuntimeError("%s %s: %s" % (method, path, e.read().decode()[:500]))

    def s(self, method, path, body=None):
        return self.call(method, "/session/" + self.session + path, body)

    def go(self, url):
        self.s("POST", "/url", {"url": url})

    def find(self, css):
        return self.s("POST", "/element", {"using": "css selector", "value": css})[ELEMENT]

    def find_all(self, css):
        return [e[ELEMENT] for e in self.s("POST", "/elements", {"using": "css selector", "value": css})]

    def find_link(self, text):
        return self.s("POST", "/element", {"using": "link text", "value": text})[ELEMENT]

    def type(self, element, text):
        self.s("POST", "/element/%s/clear" % element)
        self.s("POST", "/element/%s/value" % element, {"text": text})

    def click(self, element):
        self.s("POST", "/element/%s/click" % element)

    def follow(self, element, seconds=10):
        """Clicks a link or button that loads a page and waits for that page: an element that
        both pages hold would otherwise be found on the one before."""
        self.run("window.qzLeft = true;")
        self.click(element)
        end = time.time() + seconds
        while time.time() < end:
            try:
                if self.run("return window.qzLeft !== true && document.readyState === 'complete';"):
                    return
            except RuntimeError:
                pass  # between the pages
            time.sleep(0.05)

    def text(self, css="body"):
        return self.s("GET", "/element/%s/text" % self.find(css))

    def run(self, script, *args):
        return self.s("POST", "/execute/sync", {"script": script, "args": list(args)})

    def frame(self, name=None):
        if name is None:
            self.s("POST", "/frame", {"id": None})
        else:
            self.s("POST", "/frame", {"id": {ELEMENT: self.find("iframe[name=%s]" % name)}})

    def url(self):
        return self.s("GET", "/url")

    def alert_open(self):
        try:
            self.s("GET", "/alert/text")
            return True
        except RuntimeError:
            return False

    def wait_for(self, css, seconds=10):
        end = time.time() + seconds
        while True:
            try:
                return self.find(css)
            except RuntimeError:
                if time.time() > end:
                    raise
                time.sleep(0.1)

    # A click that sends a form may return before the answer's page is in: the text of
    # `css` once it holds `expected`, or as it is after `seconds`.
    def text_once(self, css, expected, seconds=10):
        end = time.time() + seconds
        while True:
            try:
                text = self.text(css)
            except RuntimeError:
                text = ""
            if expected in text or time.time() > end:
                return text
            time.sleep(0.1)

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.s("GET", "/screenshot")))

    def quit(self):
        try:
            self.s("DELETE", "")
        except Exception:
            pass


class PlainClient:
    """A second user without a browser: form posts and cookies by hand."""

    def __init__(self, base):
        self.base = base
        self.cookie = ""

    def request(self, path, form=None):
        data = urllib.parse.urlencode(form).encode() if form is not None else None
        req = urllib.request.Request(self.base + path, data=data)
        if self.cookie:
            req.add_header("Cookie", self.cookie)
        opener = urllib.request.build_opener(NoRedirect)
        try:
            r = opener.open(req, timeout=30)
        except urllib.error.HTTPError as e:
            r = e
        set_cookie = r.headers.get("Set-Cookie", "")
        if set_cookie.startswith("qzsession="):
            self.cookie = set_cookie.split(";")[0]
        return r.status, r.headers.get("Location", ""), r.read().decode()


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


def count(db, sql, *params):
    with sqlite3.connect(db) as c:
        return c.execute(sql, params).fetchone()[0]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--screenshots")
    a = ap.parse_args()
    for tool in (CHROMIUM, CHROMEDRIVER):
        if not os.path.exists(tool):
            print("%s is missing: install the packages chromium and chromium-driver (scripts/packages.txt)" % tool)
            return 1
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    db = os.path.join(a.work, "web.db")
    connection = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db
    password = secrets.token_urlsafe(12)
    env = dict(os.environ, QZ_SYSTEM_PASSWORD=password, QT_QPA_PLATFORM="offscreen")
    subprocess.run([os.path.join(a.bin, "qzcreatedb"), "--demo", connection], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    # A product whose name holds script text and quotes of both kinds.
    with sqlite3.connect(db) as c:
        c.execute("INSERT INTO Products (ProductId, ProductName, UnitPrice, Discontinued) VALUES (100, ?, 1.5, 0)",
                  (SCRIPT_NAME,))
        # Two names holding characters that LIKE takes as wildcards.
        c.execute("UPDATE Products SET ProductName = ProductName || ' 100% pure' "
                  "WHERE ProductId = (SELECT MIN(ProductId) FROM Products)")
        c.execute("UPDATE Products SET ProductName = ProductName || ' gift_box' "
                  "WHERE ProductId = (SELECT MAX(ProductId) FROM Products WHERE ProductId < 100)")

    designer_catalog(a.bin, db, connection, env)

    host = subprocess.Popen([os.path.join(a.bin, "qzwebhost"), "--port", "0", connection], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    driver_process = None
    browser = None
    try:
        line = host.stdout.readline()
        check("http://127.0.0.1:" in line, "the host listens on loopback: " + line.strip())
        base = line.split("http://", 1)[1].split("/", 1)[0]
        base = "http://" + base
        driver_port = free_port()
        driver_process = subprocess.Popen([CHROMEDRIVER, "--port=%d" % driver_port],
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            try:
                urllib.request.urlopen("http://127.0.0.1:%d/status" % driver_port, timeout=2)
                break
            except Exception:
                time.sleep(0.1)
        browser = WebDriver(driver_port, os.path.join(a.work, "profile"))
        walk(browser, base, db, password, a.screenshots)
    finally:
        if browser:
            browser.quit()
        if driver_process:
            driver_process.terminate()
            driver_process.wait(10)
        host.terminate()
        try:
            host.wait(10)
        except subprocess.TimeoutExpired:
            host.kill()
    print("%d passed, %d failed" % (len(passes), len(failures)))
    return 1 if failures else 0


def designer_catalog(bin_folder, db, connection, env):
    """A catalog of the designer's own over a table keyed by a text code, as the README has a
    designer give it item pages: web settings whose Key Field is the table's whole-number
    code, named in the catalog's Schedule / Web Id, with a rating question; then built."""
    with sqlite3.connect(db) as c:
        c.execute("CREATE TABLE Regions (Code TEXT PRIMARY KEY, NumCode INTEGER, Name TEXT, Notes TEXT)")
        c.executemany("INSERT INTO Regions VALUES (?, ?, ?, ?)",
                      [("GB", 826, "United Kingdom", "Four nations."), ("FR", 250, "France", "Thirteen regions."),
                       ("DE", 276, "Germany", "Sixteen states.")])
        c.execute("INSERT INTO qzZSystemWebRateQuestions (qzQuestionId, qzSurveyQuestion, qzSurveyShowResults, "
                  "qzSurveyReadComments) VALUES (7, 'How useful is this entry?', 1, 1)")
        c.execute("INSERT INTO qzZSystemWebCatSettings (qzWebSettingId, qzLinkText, qzKeyField, qzTitleField, "
                  "qzContentField, qzItemsPerPage, qzQuestionId) VALUES (7, 'Details', 'NumCode', 'Name', 'Notes', 10, 7)")
        c.execute("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, "
                  "qzFormGenerator, qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId, "
                  "qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation) VALUES "
                  "(60, 'M', 'Regions', 'SELECT Code, NumCode, Name, Notes FROM Regions ORDER BY Name', 'Default', "
                  "25, 90, 2, 0, 7, 0, 0, 0)")
        c.execute("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (60, 'Users', 1)")
        # Keys of two and of four columns, rows sharing all of their key but one column, as the
        # PCI list's devices and subsystems; the catalogs have no web settings.
        c.execute("CREATE TABLE Devices (vendor TEXT, device TEXT, name TEXT, PRIMARY KEY (vendor, device))")
        c.executemany("INSERT INTO Devices VALUES (?, ?, ?)", DEVICES)
        c.execute("CREATE TABLE Subsystems (vendor TEXT, device TEXT, subvendor TEXT, subdevice TEXT, name TEXT, "
                  "PRIMARY KEY (vendor, device, subvendor, subdevice))")
        c.executemany("INSERT INTO Subsystems VALUES (?, ?, ?, ?, ?)", SUBSYSTEMS)
        for catalog, table in ((61, "Devices"), (62, "Subsystems")):
            c.execute("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, "
                      "qzFormGenerator, qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId, "
                      "qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation) VALUES "
                      "(?, 'M', ?, ?, 'Default', 25, ?, 2, 0, 0, 0, 0, 0)",
                      (catalog, table, "SELECT * FROM %s ORDER BY name" % table, catalog + 30))
            c.execute("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (?, 'Users', 1)",
                      (catalog,))
    built = subprocess.run([os.path.join(bin_folder, "qzprobe"), "build.Run", connection, "0", "all"], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    check(built.returncode == 0 and "status 0" in built.stdout, "the designer's catalog builds: " + built.stdout[-300:])


def walk(b, base, db, password, shots):
    rates = "SELECT COUNT(*) FROM qzZSystemWebRate"

    # A wrong password: the log-on page says so, and no session is made.
    b.go(base + "/")
    b.wait_for("#user")
    b.type(b.find("#user"), "Demo")
    b.type(b.find("#password"), "not " + password)
    b.click(b.find("#logon"))
    wrong = "The user name or the password is wrong."
    check(wrong in b.text_once("#message", wrong), "a wrong password is refused")
    b.go(base + "/main.asp")
    check("Please log on" in b.text(), "a refused log-on opens no session")

    # Log on: the menu lists the Sales catalogs under their group.
    b.go(base + "/login.asp")
    b.type(b.wait_for("#user"), "Demo")
    b.type(b.find("#password"), password)
    b.click(b.find("#logon"))
    b.wait_for("#tree li.link")
    menu = b.text("#tree")
    check(all(n in menu for n in ("Sales", "Customers", "Products", "Orders", "Contacts", "Log off")),
          "the menu shows the group, its catalogs and Log off: " + " | ".join(menu.split("\n")))

    # A catalog from the menu opens in the page frame and pages.
    b.click(b.find_link("Products"))
    b.frame("pageFrame")
    b.wait_for("#list")
    check(b.text("#title") == "Products", "the catalog's page carries its title")
    rows = b.find_all("#list tr")
    check(len(rows) == 1 + 10 + 1, "the first page lists 10 products (got %d rows)" % (len(rows) - 2))
    first_page = b.text("#list")
    b.follow(b.find_link("2"))
    b.wait_for("#list")
    check(b.text("#list") != first_page and "Items 11 to 20 of 25" in b.text("#list"),
          "page 2 lists the next products")
    b.follow(b.s("POST", "/element", {"using": "partial link text", "value": "Next"})[ELEMENT])
    b.wait_for("#list")
    check("Items 21 to 25 of 25" in b.text("#list"), "the last page lists the rest")

    # Script text and quotes in the data: shown as the data holds them, nothing runs.
    b.type(b.find("#search"), "Sons")
    b.follow(b.find("#find"))
    b.wait_for("#list")
    cells = b.run("return Array.from(document.querySelectorAll('#list td')).map(function(c){return c.textContent;});")
    check(SCRIPT_NAME in cells, "a name holding script text shows as written: %r" % cells[:3])
    check(not b.alert_open() and b.run("return document.querySelectorAll('#list script').length;") == 0,
          "no script of the data runs")
    one_row = len(b.find_all("#list tr"))

    # "%" and "_" are characters to find, not wildcards: each finds the one name holding it.
    for phrase, name in (("100%", "100% pure"), ("%", "100% pure"), ("_", "gift_box")):
        b.type(b.find("#search"), phrase)
        b.follow(b.find("#find"))
        b.wait_for("#list")
        check(name in b.text("#list") and len(b.find_all("#list tr")) == one_row,
              "the search for %r lists only the name holding it" % phrase)

    # Script text and quotes in the search box: escaped back, nothing runs, nothing found.
    phrase = '"><script>alert(1)</script>\''
    b.type(b.find("#search"), phrase)
    b.follow(b.find("#find"))
    b.wait_for("#search")
    check(b.run("return document.getElementById('search').value;") == phrase and not b.alert_open(),
          "a search phrase with script and quotes is shown back as typed")

    # An item opens with its rating form; a rating is stored once and shown.
    b.go(base + "/qzGrid.asp?cat=2")
    b.wait_for("#list")
    b.follow(b.find("#list tr:nth-child(2) a"))
    b.wait_for("#rating form")
    item_url = b.url()
    check("How good is this product?" in b.text("#rating"), "the item page asks the rating question")
    before = count(db, rates)
    b.click(b.find("input[name=Rate][value=RateSecond]"))
    b.follow(b.find("input[name=B1]"))
    # The page before the answer has a rating form too: wait for the answer's own text.
    rated = b.text_once("#rating", "Rated by 1 user.")
    check(count(db, rates) == before + 1 and
          count(db, "SELECT COUNT(*) FROM qzZSystemWebRate WHERE qzCatalogId = 2 AND qzRateSecond = 1") == 1,
          "a rating is stored with its answer")
    check("Rated by 1 user." in rated and "100%" in rated, "the item shows the rating")
    if shots:
        os.makedirs(shots, exist_ok=True)
        b.screenshot(os.path.join(shots, "web_item_rated.png"))

    # The designer's own catalog, keyed by a text code: its rows link to their items through
    # the web settings' key field, with the settings' link text; an item is rated.
    b.go(base + "/generated/NS60.asp")
    b.wait_for("#list")
    check(b.text("#title") == "Regions", "the designer's catalog lists its rows")
    links = b.run("return Array.from(document.querySelectorAll('#list a')).map(function(a){return a.textContent;});")
    check(links.count("Details") == 3, "each row of the designer's catalog links to its item: %r" % links)
    b.follow(b.find_link("Details"))
    b.wait_for("#rating form")
    check("How useful is this entry?" in b.text("#rating") and "France" in b.text("#item"),
          "the designer's item page shows the item and asks its question")
    before = count(db, "SELECT COUNT(*) FROM qzZSystemWebRate WHERE qzCatalogId = 60")
    b.click(b.find("input[name=Rate][value=RateFirst]"))
    b.follow(b.find("input[name=B1]"))
    rated = b.text_once("#rating", "Rated by 1 user.")
    check(count(db, "SELECT COUNT(*) FROM qzZSystemWebRate WHERE qzCatalogId = 60 AND qzContentId = 250 "
                    "AND qzRateFirst = 1") == before + 1 and "Rated by 1 user." in rated,
          "a rating of the designer's item is stored and shown")
    if shots:
        b.screenshot(os.path.join(shots, "web_designer_item_rated.png"))

    # Keys of several columns: each row's link opens that row, not another sharing part of
    # its key; a key that matches no row says so.
    for catalog, title, rows in ((61, "Devices", DEVICES), (62, "Subsystems", SUBSYSTEMS)):
        b.go(base + "/generated/NS%d.asp" % catalog)
        b.wait_for("#list")
        hrefs = b.run("return Array.from(document.querySelectorAll('#list a')).map(function(a){return a.href;});")
        hrefs = [h for h in hrefs if "qzWebStyle1" in h]
        shown = []
        for href in hrefs:
            b.go(href)
            b.wait_for("#item")
            shown.append(b.run("var c = Array.from(document.querySelectorAll('#item tr')).filter(function(r){"
                               "return r.querySelector('th').textContent.trim().toLowerCase() == 'name';});"
                               "return c.length ? c[0].querySelector('td').textContent : '';"))
        check(len(hrefs) == len(rows) and sorted(shown) == sorted(r[-1] for r in rows),
              "every %s row opens its own item by its whole key: %r" % (title, shown))
        if shots and catalog == 62:
            b.screenshot(os.path.join(shots, "web_item_four_column_key.png"))
    b.go(base + "/qzWebStyle1.asp?id=1af4&id2=1002&catid=61")
    check("There is no item" in b.text() and "1002" in b.text(), "a key of two columns that names no row says so: "
          + b.text()[:200])

    # The item holding script text: its title is shown as written.
    b.go(base + "/qzWebStyle1.asp?id=100&catid=2&pg=0&cpg=qzWebStyle1.asp")
    b.wait_for("#item")
    check(SCRIPT_NAME in b.text("#item") and not b.alert_open(), "an item's title with script text shows as written")

    # Quotes and script text in an address: a clear page.
    b.go(base + "/qzWebStyle1.asp?id=1%22%3E%3Cscript%3Ealert(1)%3C/script%3E&catid=2")
    # A key is text, so the address is looked up as written and found to name no item.
    check('There is no item 1"><script>alert(1)</script> in this catalog.' in b.text() and not b.alert_open(),
          "an item address with script text names no item, shown as written")

    # The rating form sent, its connection dropped before the answer came, and sent again: the
    # second sending is answered as the first was, and the rating is stored once.
    demo = PlainClient(base)
    demo.request("/login.asp", {"user": "Demo", "password": password})
    _, _, page = demo.request(item_url[len(base):])
    form = dict(re.findall(r'<input type="hidden" name="(\w+)" value="([^"]*)"', page))
    form.update({"Rate": "RateThird", "B1": "Submit"})
    before = count(db, rates)
    body = urllib.parse.urlencode(form).encode()
    where = urllib.parse.urlsplit(base)
    with socket.create_connection((where.hostname, where.port)) as dropped:
        dropped.sendall(b"POST /qzRate.asp HTTP/1.1\r\nHost: %s\r\nCookie: %s\r\n"
                        b"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n%s"
                        % (where.netloc.encode(), demo.cookie.encode(), len(body), body))
    for _ in range(200):
        if count(db, rates) > before:
            break
        time.sleep(0.05)
    stored = count(db, rates)
    status, location, _ = demo.request("/qzRate.asp", form)
    check("w" in form and stored == before + 1 and status == 303 and "qzWebStyle1.asp" in location and
          count(db, rates) == before + 1,
          "a rating sent again after its connection was dropped is answered as the first time and stored once")

    # A form carrying another session's id in place of this session's: refused, nothing stored.
    other = PlainClient(base)
    status, location, _ = other.request("/login.asp", {"user": "SYSTEM", "password": password})
    check(status == 303 and other.cookie, "a second user logs on beside the first")
    other_session = other.cookie.split("=", 1)[1]
    b.go(item_url)
    b.wait_for("#rating form")
    before = count(db, rates)
    b.run("document.querySelector('#rating input[name=t]').value = arguments[0];", other_session)
    b.follow(b.find("input[name=B1]"))
    foreign = "This form does not belong to your session. Nothing was saved."
    check(foreign in b.text_once("#message", foreign) and
          count(db, rates) == before, "a rating form with another session's id is refused and stores nothing")

    # Another user's menu page, and a catalog the other user's menu does not offer.
    status, _, script = other.request("/qzUserMenu.js")
    demo_key = "".join("%02X" % ord(c) for c in "DEMO")
    demo_key = "".join(p[1] + p[0] for p in (demo_key[i:i + 2] for i in range(0, len(demo_key), 2)))
    status, _, body = other.request("/generated/NR" + demo_key + ".html")
    check(status == 403 and "This menu belongs to another user." in body, "another user's menu page is refused")
    status, _, body = other.request("/generated/NS2.asp")
    offers = "Products" in script
    check(offers or (status == 403 and "Your menu does not offer this catalog." in body),
          "a catalog outside the user's menu is refused")

    # A session id the site does not know: the log-on page is offered, nothing is shown.
    stranger = PlainClient(base)
    stranger.cookie = "qzsession=" + secrets.token_hex(32)
    status, _, body = stranger.request("/qzGrid.asp?cat=2")
    check(status == 401 and "Please log on" in body, "an unknown session id gets the log-on page")
    before = count(db, rates)
    status, _, body = stranger.request("/qzRate.asp", {"id": "1", "catid": "2", "question": "1", "Rate": "RateFirst",
                                                       "t": other_session})
    check(status == 401 and count(db, rates) == before, "a rating without a session stores nothing")

    # Log off: the menu link ends the session.
    b.frame()
    b.go(base + "/main.asp")
    b.wait_for("#tree li.exit")
    b.click(b.find_link("Log off"))
    check("You are logged off." in b.text_once("#message", "You are logged off."), "Log off ends the session")
    b.go(base + "/qzGrid.asp?cat=2")
    check("Please log on" in b.text(), "after log-off the catalog asks for a log-on")


if __name__ == "__main__":
    sys.exit(main())
