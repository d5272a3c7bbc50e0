#!/usr/bin/env python3
"""The page in a headless Chromium: the demo address reads the demo score;
a broken score shows its message beside its name; the demo score, with Northern European names, comes back as pages
whose letter heads are text (H for B natural), with the downloads offered.

    browser_test.py PROGRAM DEMO_SCORE [--screenshot PNG]

Fails (never skips) when Chromium or its driver is missing, since the setup
installs them."""
import argparse
import os
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as shown
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_support import Served  # noqa: E402

LETTERS = {"A", "B", "C", "D", "E", "F", "G", "H"}


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--user-data-dir=" + profile, "--window-size=1200,1500",
                     "--disable-gpu", "--no-first-run", "--hide-scrollbars"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("demo_score")
    parser.add_argument("--screenshot", default=os.environ.get("ZV_PAGE_SCREENSHOT"))
    arguments = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="cantilexia-browser-") as scratch, \
            Served(arguments.program) as served:
        driver = browser(os.path.join(scratch, "profile"))
        try:
            wait = WebDriverWait(driver, 240)
            # The address `serve --demo` opens reads the built-in demo score.
            driver.get(served.url + "#demo")
            check("Letter names" in driver.title, "the page's title: " + driver.title)
            wait.until(shown.visibility_of_element_located((By.ID, "step-choices")))
            status = driver.find_element(By.ID, "score-status").text
            check(status.startswith("Read demo.musicxml: 8 measures, 3 staves"), status)

            broken = os.path.join(scratch, "broken.musicxml")
            with open(broken, "w") as out:
                out.write("<score-partwise><part")
            driver.find_element(By.ID, "file").send_keys(broken)
            wait.until(shown.visibility_of_element_located((By.ID, "error")))
            name = driver.find_element(By.ID, "error-name").text
            text = driver.find_element(By.ID, "error-text").text
            check(name == "broken.musicxml:", "the error names the file: " + name)
            check("malformed XML" in text, "the error gives the message: " + text)

            demo = os.path.join(scratch, "demo.musicxml")
            with open(arguments.demo_score, "rb") as source, open(demo, "wb") as out:
                out.write(source.read())
            driver.find_element(By.ID, "file").send_keys(demo)
            wait.until(shown.visibility_of_element_located((By.ID, "step-choices")))
            check(not driver.find_element(By.ID, "error").is_displayed(), "the error is gone")
            measures = [o.text for o in driver.find_elements(By.CSS_SELECTOR, "#measure-last option")]
            check(measures == ["measure %d" % n for n in range(1, 9)], "measures: %r" % measures)
            staves = [o.text for o in driver.find_elements(By.CSS_SELECTOR, "#staff-first option")]
            check(len(staves) == 3 and "Melody" in staves[0], "staves: %r" % staves)

            driver.find_element(By.CSS_SELECTOR, "input[value=northern]").click()
            driver.find_element(By.ID, "process").click()
            wait.until(lambda d: d.find_element(By.ID, "pages").get_attribute("data-ready"))

            texts = [t.get_attribute("textContent").strip()
                     for t in driver.find_elements(By.CSS_SELECTOR, "#pages svg tspan")]
            heads = [t for t in texts if t in LETTERS]
            check("H" in heads, "an H head for B natural among %r" % heads)
            check(len(heads) > 40, "letter heads shown as text: %d" % len(heads))
            summary = driver.find_element(By.ID, "summary").get_attribute("textContent")
            check("Northern European names" in summary, "summary: " + summary)

            links = {a.get_attribute("data-kind"): a for a in
                     driver.find_elements(By.CSS_SELECTOR, "#downloads a")}
            check(sorted(links) == ["musicxml", "mxl", "pdf"], "downloads: %r" % sorted(links))
            check(links["pdf"].get_attribute("download") == "demo-letters.pdf", "the PDF's name")
            status, pdf = served.request("GET", links["pdf"].get_attribute("href")
                                         .replace(served.url, ""))
            check(status == 200 and pdf.startswith(b"%PDF"), "the PDF downloads")

            if arguments.screenshot:
                driver.execute_script("window.scrollTo(0, 0)")
                driver.save_screenshot(arguments.screenshot)
                print("screenshot:", arguments.screenshot)
        finally:
            driver.quit()
    print("browser test: the page read, processed and showed the demo score")


if __name__ == "__main__":
    main()
