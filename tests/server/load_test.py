#!/usr/bin/env python3
"""A bounded load on `cantilexia serve`, loopback only: CLIENTS clients each
send ROUNDS scores (upload, a job without pictures, its state until done, the
processed MusicXML), every answer checked against the command line's output.
Prints the figures and the server's peak memory (VmHWM).

    load_test.py PROGRAM DEMO_SCORE [--clients 10] [--rounds 10]"""
import argparse
import json
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_support import Served  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("demo_score")
    parser.add_argument("--clients", type=int, default=10)
    parser.add_argument("--rounds", type=int, default=10)
    arguments = parser.parse_args()
    with open(arguments.demo_score, "rb") as source:
        score = source.read()
    expected = {style: subprocess.run(
        [arguments.program, "apply", arguments.demo_score, "--style", style, "-q", "-o", "-"],
        check=True, capture_output=True).stdout for style in ("english", "northern")}

    counts = {"right": 0, "wrong": 0, "http": 0}
    problems = []
    lock = threading.Lock()

    def client(served, number):
        for round_ in range(arguments.rounds):
            style = ("english", "northern")[(number + round_) % 2]
            requests = 0
            try:
                status, info = served.json("POST", "api/scores?name=load%d.musicxml" % number,
                                           score, "application/octet-stream")
                requests += 1
                if status != 201:
                    raise RuntimeError("upload: %d %r" % (status, info))
                body = json.dumps({"score": info["id"], "style": style, "pictures": False})
                status, job = served.json("POST", "api/jobs", body.encode())
                requests += 1
                if status != 202:
                    raise RuntimeError("job: %d %r" % (status, job))
                while job.get("state") in ("queued", "running"):
                    time.sleep(0.02)
                    status, job = served.json("GET", "api/jobs/" + job["id"])
                    requests += 1
                if job.get("state") != "done":
                    raise RuntimeError("job ended: %d %r" % (status, job))
                status, data = served.request("GET", "api/jobs/%s/score.musicxml" % job["id"])
                requests += 1
                right = status == 200 and data == expected[style]
                if not right:
                    raise RuntimeError("download: %d, %d bytes" % (status, len(data)))
            except Exception as error:  # every failure is counted and shown
                with lock:
                    counts["wrong"] += 1
                    counts["http"] += requests
                    problems.append("client %d round %d: %s" % (number, round_, error))
                continue
            with lock:
                counts["right"] += 1
                counts["http"] += requests

    with Served(arguments.program) as served:
        start = time.monotonic()
        threads = [threading.Thread(target=client, args=(served, n))
                   for n in range(arguments.clients)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        elapsed = time.monotonic() - start
        peak = served.peak_memory_kib()

    total = arguments.clients * arguments.rounds
    print("load: %d clients x %d scores = %d, answered right %d, wrong or lost %d"
          % (arguments.clients, arguments.rounds, total, counts["right"], counts["wrong"]))
    print("load: %d HTTP requests in %.1f s (%.0f requests/s, %.1f scores/s)"
          % (counts["http"], elapsed, counts["http"] / elapsed, total / elapsed))
    print("load: server peak memory (VmHWM) %.1f MiB" % (peak / 1024.0))
    for problem in problems[:10]:
        print("load: " + problem)
    sys.exit(0 if counts["right"] == total else 1)


if __name__ == "__main__":
    main()
