#!/usr/bin/env python3
"""Serves the built web edition on 127.0.0.1 with the cross-origin isolation
headers (so that a page may use shared memory, which the threaded build
needs), nothing cached."""
import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def end_headers(self):
        if self.server.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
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
