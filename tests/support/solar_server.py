#!/usr/bin/env python3
"""A stand-in for the space-weather products' publisher, on 127.0.0.1 only.

Serves the files of ROOT; prints the port it listens on, then serves until
killed (the test ends it by its process id). Ways to misbehave, by file name:
  --slow NAME    answer NAME only after --delay seconds (default 30: past any
                 timeout the tests give)
  --cut NAME     promise NAME whole, send half of it and close the connection
  --redirect NAME URL  send the request for NAME on to URL
  --tls CERT KEY speak HTTPS with that certificate and key
"""
import argparse
import http.server
import os
import socket
import ssl
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--slow", action="append", default=[])
    parser.add_argument("--delay", type=float, default=30)
    parser.add_argument("--cut", action="append", default=[])
    parser.add_argument("--redirect", nargs=2, action="append", default=[], metavar=("NAME", "URL"))
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **k):
            super().__init__(*a, directory=args.root, **k)

        def log_message(self, *a):
            pass

        def do_GET(self):
            name = os.path.basename(self.path)
            for source, target in args.redirect:
                if name == source:
                    self.send_response(302)
                    self.send_header("Location", target)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
            if name in args.slow:
                time.sleep(args.delay)
            if name in args.cut:
                with open(os.path.join(args.root, name), "rb") as f:
                    body = f.read()
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body[: len(body) // 2])
                self.wfile.flush()
                # The half, then the end of the stream, as a dropped line would.
                self.connection.shutdown(socket.SHUT_WR)
                self.close_connection = True
                return
            super().do_GET()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    # Ends on its own if the test that started it never does.
    threading.Timer(300, os._exit, args=(0,)).start()
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
