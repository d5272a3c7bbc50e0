"""Starting `cantilexia serve --port 0` for a test and talking to it."""
import json
import re
import subprocess
import urllib.error
import urllib.request


class Served:
    """The built program serving on a free loopback port until closed."""

    def __init__(self, program, *arguments):
        self.process = subprocess.Popen([program, "serve", "--port", "0", *arguments],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        found = re.match(r"cantilexia: serving on (http://127\.0\.0\.1:(\d+)/)", line)
        if not found:
            self.close()
            raise RuntimeError("the server did not say where it listens: %r %s" %
                               (line, self.process.stderr.read()))
        self.url = found.group(1)
        self.port = int(found.group(2))

    def request(self, method, path, body=None, content_type=None):
        """(status, bytes) of one request."""
        request = urllib.request.Request(self.url + path.lstrip("/"), data=body, method=method)
        if content_type:
            request.add_header("Content-Type", content_type)
        try:
            with urllib.request.urlopen(request, timeout=120) as answer:
                return answer.status, answer.read()
        except urllib.error.HTTPError as error:
            return error.code, error.read()

    def json(self, method, path, body=None, content_type="application/json"):
        status, data = self.request(method, path, body, content_type)
        return status, json.loads(data)

    def peak_memory_kib(self):
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()
