#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The pupils' page in Debian's chromium, headless, against a class view server on the
loopback: the values shown equal those published, the chart breaks its line at the
pause, Download gives the table's CSV, and the page speaks each of its three
languages. Screenshots of a phone-sized and a laptop-sized window are left in the
output folder to be looked at. While the run goes on, the page that takes only its
changes, and one that fell behind and caught up, show what a page that just came
shows.

    page_browser_test.py <feed program> <program folder> <output folder>
"""

import json
import math
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

FEED, BIN_DIR, OUT_DIR = sys.argv[1:4]
del sys.argv[1:4]

STATE = {"zh": "正在采集", "en": "Recording", "ru": "Идёт запись"}
DOWNLOAD = {"zh": "下载数据 (CSV)", "en": "Download (CSV)", "ru": "Скачать (CSV)"}


def phone_size(driver, on):
    if on:
        # A phone's viewport, as the device reports it.
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
    else:
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def browser(lang, width, height, downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--no-first-run", "--disable-background-networking", "--disable-sync",
                "--disable-component-update", "--disable-default-apps", "--lang=" + lang,
                "--window-size=%d,%d" % (width, height), "--hide-scrollbars"):
        options.add_argument(arg)
    options.add_experimental_option("prefs", {
        "intl.accept_languages": lang,
        "download.default_directory": downloads,
        "download.prompt_for_download": False,
    })
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_page_load_timeout(30)
    driver.set_script_timeout(30)
    return driver


class StallingProxy:
    """Passes the browser's connections on to the server; stall() stops taking what
    the server sends (over a small receive buffer, so that the server's side backs
    up) until resume()."""

    def __init__(self, port):
        self.port = port
        self.flowing = threading.Event()
        self.flowing.set()
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(64)
        self.sockets = []
        threading.Thread(target=self.accept, daemon=True).start()

    def address(self):
        return "127.0.0.1:%d" % self.listener.getsockname()[1]

    def accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            upstream = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            upstream.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            upstream.connect(("127.0.0.1", self.port))
            self.sockets += [client, upstream]
            threading.Thread(target=self.pump, args=(client, upstream, None), daemon=True).start()
            threading.Thread(target=self.pump, args=(upstream, client, self.flowing), daemon=True).start()

    @staticmethod
    def pump(source, sink, gate):
        try:
            while True:
                if gate is not None:
                    gate.wait()
                data = source.recv(4096)
                if not data:
                    break
                sink.sendall(data)
        except OSError:
            pass
        for s in (source, sink):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def stall(self):
        self.flowing.clear()

    def resume(self):
        self.flowing.set()

    def close(self):
        self.flowing.set()
        self.listener.close()
        for s in self.sockets:
            s.close()


# The width the page asks the server to thin its lines for.
WIDTH = """return Math.max(100, Math.min(4000, Math.round(
    (document.getElementById('charts').clientWidth || window.innerWidth) * (window.devicePixelRatio || 1))));"""

SHOWN = """return {
  meters: [...document.querySelectorAll('#meters .meter .value')].map((e) => e.textContent),
  rows: [...document.querySelectorAll('#rows tbody tr')].map((tr) => [...tr.cells].map((td) => td.textContent)),
  elapsed: document.getElementById('elapsed').textContent,
  charts: [...document.querySelectorAll('#charts canvas')].map((c) => [c.dataset.points, c.dataset.sum]),
};"""


def format_elapsed(seconds):
    s = math.floor(seconds)
    tenths = math.floor((seconds - s) * 10)
    return "%02d:%02d.%d" % ((s % 3600) // 60, s % 60, tenths) if s < 3600 else \
        "%d:%02d:%02d.%d" % (s // 3600, (s % 3600) // 60, s % 60, tenths)


class FollowingTest(unittest.TestCase):
    """The run goes on while the page follows it through a proxy that can stall it."""

    @classmethod
    def setUpClass(cls):
        # A small queue per viewer, so that a stalled page falls behind soon.
        cls.feed = subprocess.Popen([FEED, BIN_DIR, "170", "32768"], stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, text=True)
        url = json.loads(cls.feed.stdout.readline())["url"]
        port = int(url.split(":")[2].split("/")[0])
        cls.proxy = StallingProxy(port)
        cls.url = "http://" + cls.proxy.address() + "/" + url.split("/", 3)[3]
        cls.driver = browser("en", 1366, 768, tempfile.mkdtemp(prefix="classview-dl-"))

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.proxy.close()
        cls.feed.stdin.close()
        cls.feed.wait(timeout=20)

    def command(self, line):
        self.feed.stdin.write(line + "\n")
        self.feed.stdin.flush()
        answer = json.loads(self.feed.stdout.readline())
        self.assertNotIn("error", answer)
        return answer

    def open(self):
        self.driver.get(self.url)
        WebDriverWait(self.driver, 20).until(lambda d: d.find_element(By.ID, "state").text == "Recording")
        WebDriverWait(self.driver, 20).until(lambda d: d.find_elements(By.CSS_SELECTOR, "#charts canvas"))
        return self.driver

    def differences(self, driver):
        """What the page shows that a page just come at its width would not; empty when none."""
        frame = self.command("frame %d" % driver.execute_script(WIDTH))["frame"]
        shown = driver.execute_script(SHOWN)
        wrong = []
        if [float(v) for v in shown["meters"]] != [m["value"] for m in frame["meters"]]:
            wrong.append("meters %s, not %s" % (shown["meters"], [m["value"] for m in frame["meters"]]))
        if shown["rows"] != frame["rows"]:
            wrong.append("rows %s, not %s" % (shown["rows"], frame["rows"]))
        if shown["elapsed"] != format_elapsed(frame["elapsed"]):
            wrong.append("elapsed %s, not %s" % (shown["elapsed"], format_elapsed(frame["elapsed"])))
        expected = []
        for chart in frame["charts"]:
            total = 0
            for line in chart["lines"]:
                for v in line["xy"]:
                    if v is not None:
                        total += v
            expected.append((sum(len(line["xy"]) // 2 for line in chart["lines"]), total))
        got = [(int(points), float(total)) for points, total in shown["charts"]]
        if got != expected:
            wrong.append("charts' points and sums %s, not %s" % (got, expected))
        return wrong

    def assertShowsTheRun(self, driver):
        last = []

        def same(d):
            last[:] = self.differences(d)
            return not last

        try:
            WebDriverWait(driver, 20, poll_frequency=0.3).until(same)
        except Exception:
            self.fail("; ".join(last))

    def test_the_page_follows_the_run_by_its_changes(self):
        driver = self.open()
        self.assertShowsTheRun(driver)
        whole = self.command("stats")["whole"]
        self.command("grow 25 80")
        self.assertShowsTheRun(driver)
        # Every update came as changes, which the page took: one it could not take
        # would have made it ask for the whole run again.
        self.assertEqual(self.command("stats")["whole"], whole)
        # A much narrower window asks for the run at its width, whole.
        driver.set_window_size(700, 768)
        WebDriverWait(driver, 20).until(lambda d: self.command("stats")["whole"] > whole)
        self.command("grow 5 80")
        self.assertShowsTheRun(driver)
        driver.set_window_size(1366, 768)

    def test_a_page_that_fell_behind_catches_up(self):
        driver = self.open()
        self.assertShowsTheRun(driver)
        dropped = self.command("stats")["dropped"]
        self.proxy.stall()
        try:
            # The line drawn anew, until the server holds frames back from the stalled
            # page; then two updates more that it misses.
            for _ in range(40):
                self.command("grow 5 400 anew")
                if self.command("stats")["dropped"] > dropped:
                    break
            self.assertGreater(self.command("stats")["dropped"], dropped)
            whole = self.command("stats")["whole"]
            self.command("grow 2 80")
        finally:
            self.proxy.resume()
        self.command("grow 3 80")
        self.assertShowsTheRun(driver)
        # It caught up with the whole run, not with changes from a frame it never had.
        self.assertGreater(self.command("stats")["whole"], whole)


def parse_elapsed(text):
    parts = text.split(":")
    return sum(float(p) * 60 ** k for k, p in enumerate(reversed(parts)))


class ClockTest(unittest.TestCase):
    """While the run's clock goes on the server sends no frame that only moves it: the
    page runs it itself, never shows it going back, and stops it at a pause or the end."""

    @classmethod
    def setUpClass(cls):
        cls.feed = subprocess.Popen([FEED, BIN_DIR, "170"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        cls.url = json.loads(cls.feed.stdout.readline())["url"]
        cls.driver = browser("en", 1366, 768, tempfile.mkdtemp(prefix="classview-dl-"))

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.feed.stdin.close()
        cls.feed.wait(timeout=20)

    def command(self, line):
        self.feed.stdin.write(line + "\n")
        self.feed.stdin.flush()
        answer = json.loads(self.feed.stdout.readline())
        self.assertNotIn("error", answer)
        return answer

    def shown(self):
        return parse_elapsed(self.driver.find_element(By.ID, "elapsed").text)

    def watch(self, seconds):
        """The elapsed times the page shows over `seconds`, every tenth of a second."""
        seen = []
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            seen.append(self.shown())
            time.sleep(0.1)
        return seen

    def test_the_page_runs_the_clock_between_frames(self):
        driver = self.driver
        driver.get(self.url)
        WebDriverWait(driver, 20).until(lambda d: d.find_element(By.ID, "state").text == "Recording")
        self.command("clock 100 run")
        WebDriverWait(driver, 10).until(lambda d: self.shown() >= 100)
        sent = self.command("stats")["sent"]
        # No frame comes, and the clock goes on at the pace of the wall clock, never back.
        seen = self.watch(2)
        self.assertEqual(self.command("stats")["sent"], sent, "a frame that only moved the clock was sent")
        self.assertEqual(seen, sorted(seen))
        self.assertGreaterEqual(seen[-1] - seen[0], 1.5, seen)
        self.assertLessEqual(seen[-1] - seen[0], 2.5, seen)
        # A pause found out after the page's clock passed it: the clock stops without
        # going back.
        before = self.shown()
        self.command("clock %.1f pause" % (before - 0.3))
        WebDriverWait(driver, 10).until(lambda d: self.command("stats")["sent"] > sent)
        time.sleep(0.3)
        held = self.watch(1)
        self.assertEqual(len(set(held)), 1, held)
        self.assertGreaterEqual(held[0], before)
        self.assertEqual(driver.find_element(By.ID, "state").text, "Recording")
        # The end, after the time shown: the run's own elapsed time, standing.
        end = held[0] + 0.5
        self.command("clock %.1f end" % end)
        WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "state").text == "Ended")
        ended = self.watch(1)
        self.assertEqual(set(ended), {parse_elapsed(format_elapsed(end))}, ended)
        # A new run starts its clock from the beginning.
        self.command("clock 2 run")
        WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "state").text == "Recording")
        again = self.watch(1)
        self.assertLess(again[0], 3.5, again)
        self.assertGreater(again[-1], again[0], again)


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.feed = subprocess.Popen([FEED, BIN_DIR, "170"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    text=True)
        shown = json.loads(cls.feed.stdout.readline())
        cls.url = shown["url"]
        assert cls.url.startswith("http://127.0.0.1:"), cls.url
        cls.csv = shown["csv"]
        cls.frame = shown["frame"]
        os.makedirs(OUT_DIR, exist_ok=True)
        # One browser per language, started once: each start takes seconds.
        cls.drivers = {}

    @classmethod
    def tearDownClass(cls):
        for driver in cls.drivers.values():
            driver.quit()
        cls.feed.stdin.close()
        cls.feed.wait(timeout=20)

    def open(self, lang, phone=False):
        downloads = None
        if lang not in self.drivers:
            downloads = tempfile.mkdtemp(prefix="classview-dl-")
            self.drivers[lang] = browser(lang, 1366, 768, downloads)
        driver = self.drivers[lang]
        phone_size(driver, phone)
        driver.get(self.url)
        WebDriverWait(driver, 20).until(
            lambda d: d.find_element(By.ID, "state").text == STATE[lang])
        WebDriverWait(driver, 20).until(
            lambda d: d.find_elements(By.CSS_SELECTOR, "#charts canvas"))
        return driver, downloads

    def test_values_equal_the_published_ones(self):
        driver, _ = self.open("en")
        meters = driver.find_elements(By.CSS_SELECTOR, "#meters .meter")
        self.assertEqual(len(meters), len(self.frame["meters"]))
        for element, meter in zip(meters, self.frame["meters"]):
            self.assertEqual(element.find_element(By.CSS_SELECTOR, ".name").text, meter["name"])
            self.assertEqual(float(element.find_element(By.CSS_SELECTOR, ".value").text), meter["value"])
            self.assertEqual(element.find_element(By.CSS_SELECTOR, ".unit").text, meter["unit"])
        header = [th.text for th in driver.find_elements(By.CSS_SELECTOR, "#rows thead th")]
        self.assertEqual(header, self.frame["header"])
        rows = [[td.text for td in tr.find_elements(By.TAG_NAME, "td")]
                for tr in driver.find_elements(By.CSS_SELECTOR, "#rows tbody tr")]
        self.assertEqual(rows, self.frame["rows"])
        self.assertEqual(driver.find_element(By.ID, "elapsed").text, "01:15.4")

    def test_the_chart_breaks_its_line_at_the_pause(self):
        driver, _ = self.open("en")
        canvas = driver.find_element(By.CSS_SELECTOR, "#charts canvas")
        self.assertEqual(canvas.get_attribute("data-breaks"), "1")
        # Fewer points than were recorded reach the page: a few per pixel column.
        points = int(canvas.get_attribute("data-points"))
        self.assertLess(points, 20000)
        self.assertGreater(points, 100)
        # The line is drawn at a quarter and three quarters of the time axis (0..30 s);
        # in the middle, inside the pause (12.5 s to 17.5 s), no pixel of its colour.
        gap = driver.execute_script("""
            const c = document.querySelector('#charts canvas');
            const g = c.getContext('2d');
            const left = 52, right = 10, top = 8, bottom = 34, dpr = window.devicePixelRatio || 1;
            const pw = c.clientWidth - left - right, ph = c.clientHeight - top - bottom;
            function lineAt(fx) {
              const x = Math.round((left + fx * pw) * dpr);
              const data = g.getImageData(x, top * dpr, 1, ph * dpr).data;
              let n = 0;
              for (let i = 0; i < data.length; i += 4)
                if (Math.abs(data[i] - 0x1f) < 60 && Math.abs(data[i + 1] - 0x50) < 60 &&
                    Math.abs(data[i + 2] - 0xb0) < 60 && data[i + 3] > 100) n++;
              return n;
            }
            return [lineAt(0.25), lineAt(0.5), lineAt(0.75)];
        """)
        self.assertGreater(gap[0], 0, gap)
        self.assertEqual(gap[1], 0, gap)
        self.assertGreater(gap[2], 0, gap)

    def test_each_chart_of_the_sheet_with_its_lines(self):
        driver, _ = self.open("en")
        charts = driver.find_elements(By.CSS_SELECTOR, "#charts .chart")
        self.assertEqual(len(self.frame["charts"]), 2)
        self.assertEqual(len(charts), len(self.frame["charts"]))
        for element, chart in zip(charts, self.frame["charts"]):
            self.assertEqual(element.find_element(By.TAG_NAME, "h3").text, chart["title"])
            legend = [s.text for s in element.find_elements(By.CSS_SELECTOR, ".legend span")]
            self.assertEqual(legend, [line["name"] for line in chart["lines"]])
            # Each line drawn in its own colour somewhere on its chart's canvas.
            for line in chart["lines"]:
                colour = [int(line["color"][k:k + 2], 16) for k in (1, 3, 5)]
                found = driver.execute_script("""
                    const c = arguments[0], want = arguments[1];
                    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
                    let n = 0;
                    for (let i = 0; i < data.length; i += 4)
                      if (Math.abs(data[i] - want[0]) < 40 && Math.abs(data[i + 1] - want[1]) < 40 &&
                          Math.abs(data[i + 2] - want[2]) < 40 && data[i + 3] > 100) n++;
                    return n;
                """, element.find_element(By.TAG_NAME, "canvas"), colour)
                self.assertGreater(found, 20, line["name"])

    def test_download_is_the_table_csv(self):
        driver, downloads = self.open("en")
        link = driver.find_element(By.ID, "download")
        self.assertTrue(link.is_displayed() or self.frame["state"] != "ended")
        got = driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch(document.getElementById('download').href).then(r => r.text()).then(done);
        """)
        # fetch() decodes UTF-8 and drops the byte-order mark.
        self.assertEqual(got, self.csv.lstrip("\ufeff"))

    def test_each_language(self):
        for lang in ("zh", "en", "ru"):
            with self.subTest(lang=lang):
                driver, _ = self.open(lang)
                self.assertEqual(driver.find_element(By.TAG_NAME, "html").get_attribute("lang"), lang)
                self.assertEqual(driver.find_element(By.ID, "download").get_attribute("textContent"),
                                 DOWNLOAD[lang])
                driver.save_screenshot(os.path.join(OUT_DIR, "classview-%s-laptop.png" % lang))
                phone, _ = self.open(lang, phone=True)
                self.assertEqual(phone.execute_script("return window.innerWidth"), 390)
                # Nothing wider than the phone's screen.
                self.assertLessEqual(phone.execute_script("return document.documentElement.scrollWidth"), 390)
                phone.save_screenshot(os.path.join(OUT_DIR, "classview-%s-phone.png" % lang))
                phone_size(phone, False)

    def test_a_wrong_code_finds_nothing(self):
        driver, _ = self.open("en")
        wrong = self.url[:-1] + ("a" if not self.url.endswith("a") else "b")
        driver.get(wrong)
        self.assertIn("Not Found", driver.page_source)
        self.assertFalse(driver.find_elements(By.ID, "charts"))
        driver.get(self.url)


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
