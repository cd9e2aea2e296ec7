#!/usr/bin/env python3
"""Serves the web build's folder (build/web/bin) for ./web.sh --serve and --test.

Files made pre-compressed at build time (NAME.br, NAME.gz beside NAME) are sent as they are,
the one the browser accepts first by its Accept-Encoding (Brotli before gzip at equal weight),
with Content-Encoding and Vary: Accept-Encoding; the others go out plain. The page, its host
script and the service worker are revalidated on every visit (no-cache); the rest is cached by
the browser as long as it likes, since a new build changes the service worker, which fetches
the new files. No request path leaves the folder; no directory is listed. Prints nothing per
request.

    serve.py DIRECTORY --bind ADDR --port N
"""
import argparse
import email.utils
import http.server
import os
import posixpath
import socketserver
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".ttf": "font/ttf",
    ".ttc": "font/collection",
    ".otf": "font/otf",
}
REVALIDATE = {"index.html", "host.js", "sw.js", "manifest.webmanifest"}


def accepted_encodings(header):
    """The content codings of an Accept-Encoding header, best first ("br", "gzip" only)."""
    weights = {}
    for item in (header or "").split(","):
        name, _, params = item.strip().partition(";")
        name = name.strip().lower()
        weight = 1.0
        params = params.strip()
        if params.startswith("q="):
            try:
                weight = float(params[2:])
            except ValueError:
                weight = 0.0
        if name in ("br", "gzip") and weight > 0:
            weights[name] = weight
    return sorted(weights, key=lambda name: (-weights[name], name != "br"))


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "shelftown-page"
    root = "."

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    def resolve(self):
        """The file under the root that the path names, or None."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        parts = [part for part in posixpath.normpath(path).split("/") if part]
        if any(part in ("..", ".") or part.startswith(".") for part in parts) or not parts:
            return None, None
        name = "/".join(parts)
        file = os.path.join(self.root, *parts)
        if not os.path.isfile(file) or name.endswith((".br", ".gz")):
            return None, None
        return name, file

    def answer(self, send_body):
        name, file = self.resolve()
        if not file:
            self.send_error(404, "not found")
            return
        ext = os.path.splitext(name)[1]
        sent = file
        encoding = None
        for candidate in accepted_encodings(self.headers.get("Accept-Encoding")):
            packed = file + (".br" if candidate == "br" else ".gz")
            if os.path.isfile(packed):
                sent, encoding = packed, candidate
                break
        compressible = os.path.isfile(file + ".br") or os.path.isfile(file + ".gz")
        try:
            size = os.path.getsize(sent)
            modified = os.path.getmtime(file)
            with open(sent, "rb") as handle:
                body = handle.read() if send_body else b""
        except OSError:
            self.send_error(404, "not found")
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(size))
        self.send_header("Last-Modified", email.utils.formatdate(modified, usegmt=True))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if compressible:
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache" if name in REVALIDATE else "max-age=3600")
        self.end_headers()
        if send_body:
            try:
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    Handler.root = os.path.abspath(args.root)
    try:
        server = Server((args.bind, args.port), Handler)
    except OSError as error:
        print(f"serve.py: cannot serve on {args.bind}:{args.port}: {error}", file=sys.stderr)
        return 1
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
