#!/usr/bin/env python3
"""A front for the tests' WebDAV servers: Basic authentication for one that has no users of its own
(xandikos), and a log of the requests, so that a test can count what a sync sent.

Usage: dav-auth-front.py LISTEN_PORT BACKEND_PORT USER PASSWORD LOG

Listens on 127.0.0.1:LISTEN_PORT with keep-alive connections; a request whose Authorization header
names USER with PASSWORD goes to 127.0.0.1:BACKEND_PORT unchanged and its answer comes back unchanged,
any other gets 401 with a WWW-Authenticate challenge, as a server with users answers. USER "-" lets
every request through (the server behind checks its users itself). Each request is appended to LOG
as one line, "METHOD PATH", before it is answered.
"""
import base64
import http.client
import http.server
import socketserver
import sys

listen_port, backend_port, user, password, log = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
expected = "Basic " + base64.b64encode(f"{user}:{password}".encode()).decode()
HOP = {"connection", "keep-alive", "transfer-encoding", "te", "trailer", "upgrade", "proxy-authorization"}


class Front(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def relay(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else None
        with open(log, "a") as f:
            f.write(f"{self.command} {self.path}\n")
        if user != "-" and self.headers.get("Authorization") != expected:
            text = b"Unauthorized"
            self.send_response(401)
            self.send_header("WWW-Authenticate", 'Basic realm="Quintara test"')
            self.send_header("Content-Length", str(len(text)))
            self.end_headers()
            self.wfile.write(text)
            return
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP and k.lower() != "host"}
        conn = http.client.HTTPConnection("127.0.0.1", backend_port, timeout=120)
        try:
            conn.request(self.command, self.path, body=body, headers=headers)
            answer = conn.getresponse()
            data = answer.read()
        except OSError as e:
            text = str(e).encode()
            self.send_response(502)
            self.send_header("Content-Length", str(len(text)))
            self.end_headers()
            self.wfile.write(text)
            return
        finally:
            conn.close()
        self.send_response(answer.status, answer.reason)
        for k, v in answer.getheaders():
            if k.lower() not in HOP and k.lower() != "content-length":
                self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def __getattr__(self, name):
        if name.startswith("do_"):
            return self.relay
        raise AttributeError(name)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


Server(("127.0.0.1", listen_port), Front).serve_forever()
