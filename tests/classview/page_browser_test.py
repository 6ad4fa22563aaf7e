#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The pupils' page in Debian's chromium, headless, against a class view server on the
loopback: the values shown equal those published, the chart breaks its line at the
pause, Download gives the table's CSV, and the page speaks each of its three
languages. Screenshots of a phone-sized and a laptop-sized window are left in the
output folder to be looked at.

    page_browser_test.py <feed program> <program folder> <output folder>
"""

import json
import os
import subprocess
import sys
import tempfile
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
