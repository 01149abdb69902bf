#!/usr/bin/env python3
"""Serves the built web edition on 127.0.0.1 with the cross-origin isolation
headers (so that a page may use shared memory, which the threaded build
needs), nothing cached without a check, and each file compressed where the
browser takes it: the build puts NAME.br (brotli) and NAME.gz (gzip) beside
NAME."""
import argparse
import email.utils
import functools
import http.server
import os
import sys

# The encodings tried, best first, with the ending of their precompressed files.
PRECOMPRESSED = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The codings an Accept-Encoding header takes (those without q=0)."""
    taken = set()
    for part in (header or "").split(","):
        coding, _, parameters = part.strip().partition(";")
        quality = parameters.strip()
        if quality.startswith("q="):
            try:
                if float(quality[2:]) <= 0:
                    continue
            except ValueError:
                continue
        if coding:
            taken.add(coding.strip().lower())
    return taken


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isfile(path):
            taken = accepted_encodings(self.headers.get("Accept-Encoding"))
            for coding, ending in PRECOMPRESSED:
                if coding in taken and self.fresh_sibling(path, path + ending):
                    return self.send_precompressed(path, path + ending, coding)
        return super().send_head()

    @staticmethod
    def fresh_sibling(path, sibling):
        try:
            return os.path.isfile(sibling) and os.stat(sibling).st_mtime >= os.stat(path).st_mtime
        except OSError:
            return False

    def send_precompressed(self, path, sibling, coding):
        try:
            file = open(sibling, "rb")
        except OSError:
            return super().send_head()
        try:
            stat = os.fstat(file.fileno())
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", coding)
            self.send_header("Content-Length", str(stat.st_size))
            self.send_header("Last-Modified", email.utils.formatdate(os.stat(path).st_mtime, usegmt=True))
            self.end_headers()
            return file
        except Exception:
            file.close()
            raise

    def end_headers(self):
        if self.server.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.quiet:
            return
        super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--directory", required=True)
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    parser.add_argument("--no-isolation", action="store_true",
                        help="without the isolation headers, as a plain web server serves it (one thread)")
    options = parser.parse_args()
    if not 0 <= options.port <= 65535:
        parser.error("the port must be 0 to 65535")
    handler = functools.partial(Handler, directory=options.directory)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler)
    except OSError as error:
        print(f"cannot serve on 127.0.0.1:{options.port}: {error.strerror}", file=sys.stderr)
        return 1
    server.quiet = options.quiet
    server.isolated = not options.no_isolation
    host, port = server.server_address[:2]
    print(f"VORNAX web edition: http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
