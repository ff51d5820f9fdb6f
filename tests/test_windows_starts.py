#!/usr/bin/env python3
"""Starts the installed Windows program under Wine again and again, as its
Start-menu shortcut starts it, and closes it by its caption's close button each
time: every start must show the window and end with status 0. A crash while the
program starts or ends (a thread's end among them) fails the test, and so does
an end that never comes."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from desktop_session import check, run, xdotool  # noqa: E402
from wine_desktop import WineSession, arguments, start_program  # noqa: E402
from windows_shortcut import read_shortcut  # noqa: E402


def main():
    args = arguments()
    with WineSession(args.time_limit, args.runner) as session:
        session.start_x_server()
        session.make_prefix()
        log = os.path.join(session.folder, "wine.log")
        session.install(args.installer, log)
        shortcut = read_shortcut(session.start_menu_shortcut())
        work = session.unix_path(shortcut.working_folder)

        for start in range(1, args.starts + 1):
            what = f"start {start} of {args.starts}"
            client, _, rect = start_program(session, shortcut, work, log)
            # The skin's close button: anchored right, 8 pixels in, 5 down, 22 x 20.
            xdotool("mousemove", "--sync", rect[0] + rect[2] - 19, rect[1] + 15, "click", "1")
            session.wait_until(lambda: client.poll() is not None, f"the program to end ({what})",
                               timeout=60)
            check(client.returncode == 0, f"{what}: the program ended with {client.returncode}")
        print(f"{args.starts} starts, each with its window and a clean end")


if __name__ == "__main__":
    run(main)
