"""A loopback forwarder in front of the demo service that can keep a login
request from reaching it until the test lets it through, so that the client
waits for its reply exactly as long as the test needs."""

import socket
import threading


class RequestGate:
    def __init__(self, upstream_port, loopback):
        self.upstream = (loopback, upstream_port)
        family = socket.AF_INET6 if ":" in loopback else socket.AF_INET
        self.listener = socket.socket(family, socket.SOCK_STREAM)
        self.listener.bind((loopback, 0))
        self.listener.listen()
        self.port = self.listener.getsockname()[1]
        self.condition = threading.Condition()
        self.to_hold = 0   # login requests still to be held
        self.held = 0      # login requests held now
        self.released = 0  # releases not yet taken by a held request
        threading.Thread(target=self._accept, daemon=True).start()

    def hold_next(self):
        with self.condition:
            self.to_hold += 1

    def holding(self):
        with self.condition:
            return self.held > 0

    def release(self):
        with self.condition:
            self.released += 1
            self.condition.notify_all()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            upstream = socket.create_connection(self.upstream)
            threading.Thread(target=self._requests, args=(client, upstream), daemon=True).start()
            threading.Thread(target=self._copy, args=(upstream, client), daemon=True).start()

    def _requests(self, client, upstream):
        """Passes request heads on one by one, holding the login requests asked for."""
        buffer = b""
        try:
            while True:
                data = client.recv(65536)
                if not data:
                    break
                buffer += data
                while b"\r\n\r\n" in buffer:
                    head, buffer = buffer.split(b"\r\n\r\n", 1)
                    if head.startswith(b"GET /login/"):
                        self._wait_if_held()
                    upstream.sendall(head + b"\r\n\r\n")
        except OSError:
            pass
        _close(upstream, client)

    def _wait_if_held(self):
        with self.condition:
            if self.to_hold == 0:
                return
            self.to_hold -= 1
            self.held += 1
            self.condition.wait_for(lambda: self.released > 0)
            self.released -= 1
            self.held -= 1

    @staticmethod
    def _copy(source, target):
        try:
            while data := source.recv(65536):
                target.sendall(data)
        except OSError:
            pass
        _close(source, target)


def _close(*sockets):
    for sock in sockets:
        try:
            sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
