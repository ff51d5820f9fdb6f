#!/usr/bin/env python3
"""Input typed or clicked while the real client waits for a request, on an X
server of its own: it waits, and then reaches what comes next, the message box
that the handler opens or the window once the handler has returned. The test
keeps the client's login request from the demo service until the input has
been sent and the client has read it."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from desktop_session import Session, arguments, check, click, run, visible_windows, xdotool  # noqa: E402
from request_gate import RequestGate  # noqa: E402
from x_events import XEvents  # noqa: E402


def main():
    args = arguments()

    with Session(args.time_limit) as session:
        session.start_x_server()
        session.start_session_bus()
        from accessibility_tree import Role, Tree, title_of
        tree = Tree(session)
        x = XEvents()
        service, port = session.start_service(args.service, args.service_host)
        loopback = "::1" if args.service_host.startswith("[") else "127.0.0.1"
        gate = RequestGate(port, loopback)
        folder = os.path.join(session.folder, "work")
        os.mkdir(folder)
        # A remembered login whose password the service refuses.
        with open(os.path.join(folder, "cap.log"), "wb") as saved:
            saved.write(b"demo\r\nwrong\r\n")

        client = session.start_client(args.client, folder, args.redirect, args.service_host,
                                      gate.port)
        app = tree.application(client)

        def control(role, name=None):
            return tree.wait_for(app, role, name, client)

        def logins():
            return sum(head.startswith(b"GET /login/") for head in session.requests())

        password = control(Role.PASSWORD_TEXT, "PASSWORD")
        window = int(session.wait_until(lambda: visible_windows(client),
                                        "the window on the screen", watch=[client])[0])

        def while_waiting(button, send_input):
            """Presses the button and, while its login request is held, sends
            input; lets the request go once the client has read that input."""
            before = logins()
            gate.hold_next()
            click(tree.extents(control(Role.PUSH_BUTTON, button)))
            session.wait_until(gate.holding, f"the request of {button}", watch=[client])
            send_input()
            # The client answers the ping only after the input sent before it.
            tag = x.ping(window)
            session.wait_until(lambda: x.answered(tag), "the client's answer to a ping",
                               watch=[client])
            check(logins() == before, "the held request reached the service")
            gate.release()

        # The refused login's message box takes the key typed while the login
        # was asked for: Return for its default button, space for the focused one.
        for key in ("Return", "space"):
            mapped = len(x.mapped)
            while_waiting("LOGIN", lambda: xdotool("key", key))
            box = session.wait_until(lambda: [w for w in x.mapped_since(mapped) if w != window],
                                     f"the message box ({key})", watch=[client])[0]
            session.wait_until(lambda: x.gone(box), f"{key} typed before it to close the box",
                               watch=[client])
            last = session.requests()[-1]
            check(last.startswith(b"GET /login/orvane.php?login=demo&pass=wrong "),
                  f"the last request was not the refused login: {last!r}")
            control(Role.PUSH_BUTTON, "LOGIN")
            check(title_of(app) == "Orvane", "the caption after a refused login")

        click(tree.extents(password))
        xdotool("key", "End", *["BackSpace"] * len("wrong"))
        xdotool("type", "--delay", "30", "demo")
        click(tree.extents(control(Role.PUSH_BUTTON, "LOGIN")))
        session.wait_until(lambda: title_of(app) != "Orvane", "the caption of a login",
                           watch=[client])

        # A click on Refresh while Refresh waits reaches the window once the
        # first has returned, and runs a Refresh of its own.
        refresh = tree.extents(control(Role.PUSH_BUTTON, "Refresh"))
        before = logins()
        while_waiting("Refresh", lambda: click(refresh))
        session.wait_until(lambda: logins() == before + 2, "the second Refresh's request",
                           watch=[client])
        check(visible_windows(client) == [str(window).encode()], "windows besides the main one")

        tree.press(control(Role.PUSH_BUTTON, "Close"), "Press")
        session.wait_until(lambda: client.poll() is not None, "the client to end")
        check(client.returncode == 0, f"the client ended with {client.returncode}")
        x.close()
        session.end(service)


if __name__ == "__main__":
    run(main)
