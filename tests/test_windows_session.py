#!/usr/bin/env python3
"""The Windows installer and the installed program under Wine, as a Windows user
meets them: a silent install for a new user, the program started as its
Start-menu shortcut starts it, a login to the demo service with the login
remembered, the forecasts with their Cyrillic text, Refresh, the caption's close
button, then the uninstaller, which leaves the remembered login.

The program has its service address compiled in. The test runs in a network
namespace of its own, so its demo service holds that address there and neither
meets a developer's demo on this machine nor needs a free port here."""

import http.client
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from desktop_session import check, run, xdotool  # noqa: E402
from wine_desktop import (UNINSTALL_KEY, Screen, WineSession, arguments,  # noqa: E402
                          start_program, window_name)
from windows_shortcut import read_shortcut  # noqa: E402

APP_ID = "example.orvane.Client"
# Where things stand in the window, from the form and the skin: the client area
# starts at (6, 30) inside the frame, the page area at (1, 22) inside the page
# control, so a control at page position (x, y) is at (x + 7, y + 52).
PAGE = (7, 52)
PICTURE = (100, 100)
PASSWORD = (384 + 300, 344 + 10)
ZAP = (392 + 48, 392 + 12)
LOGIN = (504 + 68, 432 + 14)
REFRESH = (0 + 48, 0 + 12)
GRID_TOP = 25
GRID_HEIGHT = 576
# Left of the Score column's text: the shown columns before it are 31 + 38 + 118 +
# 131 + 130 + 45 + 120 = 613 pixels wide.
SCORE_X = 613 + 6
SCORE_PINK = 0xFF80C0  # a played match's score cell


def at(rect, page_point):
    return (rect[0] + PAGE[0] + page_point[0], rect[1] + PAGE[1] + page_point[1])


def click(point):
    xdotool("mousemove", "--sync", point[0], point[1], "click", "1")


def close_button(rect):
    # The skin's close button: anchored right, 8 pixels in, 5 down, 22 x 20.
    return (rect[0] + rect[2] - 8 - 11, rect[1] + 5 + 10)


def pink_height(rect):
    """How many pixels of the grid's Score column show a played match's pink."""
    screen = Screen()
    x = rect[0] + PAGE[0] + SCORE_X
    top = rect[1] + PAGE[1] + GRID_TOP
    return sum(1 for y in range(top, top + GRID_HEIGHT) if screen.pixel(x, y) == SCORE_PINK)


def served_login(host, port):
    """The demo's reply to the demo login: the caption it gives and its played matches."""
    connection = http.client.HTTPConnection(host, port, timeout=60)
    connection.request("GET", "/login/orvane.php?login=demo&pass=demo")
    body = connection.getresponse().read()
    connection.close()
    found = re.search(rb"<PODPISKA>(.*?)</PODPISKA>", body, re.S)
    caption = "Orvane (" + (found.group(1).decode("cp1251") if found else "") + ")"
    played = len(re.findall(rb"<itog>[-+=]</itog>", body))
    return caption, played


def program_resources(path):
    """The program's icon and version resources, as the MinGW resource tool lists them."""
    listed = subprocess.run(["x86_64-w64-mingw32-windres", "-i", path, "-O", "rc"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
    check(listed.returncode == 0, f"the resources of {path} cannot be read")
    return listed.stdout.decode("latin-1")


def in_own_network():
    """Runs this test again in a network namespace of its own, with its loopback up."""
    if os.environ.get("ORVANE_TEST_OWN_NETWORK") == "1":
        return
    os.environ["ORVANE_TEST_OWN_NETWORK"] = "1"
    # Root needs no user namespace, and cannot make one inside a chroot.
    user = [] if os.geteuid() == 0 else ["--map-root-user"]
    command = ["unshare", "--net", *user, "sh", "-c",
               'ip link set lo up && exec "$0" "$@"', sys.executable, *sys.argv]
    os.execvp(command[0], command)


def main():
    args = arguments()
    in_own_network()
    host, _, port = args.service_host.rpartition(":")
    check(host == "127.0.0.1" and port.isdigit(),
          f"the build's service host {args.service_host} is not a loopback address and port")

    with WineSession(args.time_limit, args.runner) as session:
        session.start_x_server()
        session.make_prefix()
        log = os.path.join(session.folder, "wine.log")
        session.install(args.installer, log)

        # What the installer made: the program, the shortcut with its working
        # folder, the entry among installed programs.
        local = session.environment_path("LOCALAPPDATA")
        installed = os.path.join(local, "Programs", "Orvane")
        check(os.path.isfile(os.path.join(installed, "Orvane.exe")), "no Orvane.exe installed")
        shortcut_path = session.start_menu_shortcut()
        check(os.path.isfile(shortcut_path), "no Start-menu shortcut")
        shortcut = read_shortcut(shortcut_path)
        work = session.unix_path(shortcut.working_folder)
        check(os.path.samefile(session.unix_path(shortcut.target),
                               os.path.join(installed, "Orvane.exe")),
              f"the shortcut starts {shortcut.target}")
        check(os.path.samefile(work, os.path.join(local, "Orvane")),
              f"the shortcut's working folder is {shortcut.working_folder}")
        resources = program_resources(os.path.join(installed, "Orvane.exe"))
        for needed in ('"IDI_ICON1" 14 /* RT_GROUP_ICON */', 'VALUE "CompanyName", "Orvane"',
                       'VALUE "ProductName", "Orvane"', 'VALUE "ProductVersion", "5.0"',
                       'VALUE "FileVersion", "5.0"'):
            check(needed in resources, f"the program's resources lack {needed}")
        entry = session.registry_values(UNINSTALL_KEY + "\\" + APP_ID) or {}
        check(entry.get("DisplayName", "").startswith("Orvane")
              and entry.get("DisplayVersion") == "5.0" and "UninstallString" in entry,
              f"the entry among installed programs: {entry}")

        service = session.start_service(args.service, args.service_host)
        caption, played = served_login(host, int(port))
        seen = len(session.requests())

        def new_requests(count, client):
            nonlocal seen
            heads = session.wait_until(lambda: len(session.requests()) >= seen + count
                                       and session.requests(), f"{count} requests",
                                       watch=[client, service])
            fresh, seen = heads[seen:], len(heads)
            check(len(fresh) == count, f"{len(fresh)} requests, not {count}: {fresh!r}")
            return fresh

        login = b"GET /login/orvane.php?login=demo&pass=demo HTTP/1.1\r\n"
        client, window, rect = start_program(session, shortcut, work, log)
        check(rect[2:] == (812, 659), f"the window is {rect[2]} x {rect[3]}")
        # Nothing here gives a new window the focus as a Windows desktop does: a
        # click on the first page's picture makes it the active window. The
        # keyboard then starts on the tab strip; Tab visits the login, then the
        # password.
        click(at(rect, PICTURE))
        xdotool("key", "Tab")
        xdotool("type", "--delay", "30", "demo")
        xdotool("key", "Tab")
        xdotool("type", "--delay", "30", "wrong")
        click(at(rect, ZAP))
        click(at(rect, LOGIN))

        # Refused: a message box titled with the application title, from the
        # program's file name; Enter presses its OK.
        session.wait_until(lambda: len(session.windows_of("^Orvane$")) == 2,
                           "the message box titled \"Orvane\"", watch=[client])
        heads = new_requests(2, client)
        check(heads[1].startswith(b"GET /login/orvane.php?login=demo&pass=wrong HTTP/1.1\r\n"),
              f"the refused login request: {heads[1]!r}")
        saved = os.path.join(work, "cap.log")
        check(not os.path.exists(saved), "a refused login wrote the saved-login file")
        xdotool("key", "Return")
        session.wait_until(lambda: len(session.windows_of("^Orvane$")) == 1,
                           "the message box to close", watch=[client])

        click(at(rect, PASSWORD))
        xdotool("key", "End", *["BackSpace"] * len("wrong"))
        xdotool("type", "--delay", "30", "demo")
        click(at(rect, LOGIN))
        session.wait_until(lambda: window_name(window) == caption,
                           f"the caption {caption!r}", watch=[client])
        heads = new_requests(3, client)
        check(heads[0].startswith(b"GET /refresh/orvane5.txt HTTP/1.1\r\n")
              and b"User-Agent: InetURL:/1.0\r\n" in heads[0], f"the version probe: {heads[0]!r}")
        check(all(head.startswith(login) for head in heads[1:]),
              f"the two login requests: {heads[1:]!r}")
        check(played > 0, "the demo serves no played match")
        pink = session.wait_until(lambda: pink_height(rect), "the played matches in the grid",
                                  watch=[client])
        Screen().save_png(os.path.join(session.folder, "forecast.png"), rect)
        with open(saved, "rb") as file:
            check(file.read() == b"demo\r\ndemo\r\n", "the saved-login file's bytes")

        click(at(rect, REFRESH))
        check(new_requests(1, client)[0].startswith(login), "Refresh sends the login request")
        session.wait_until(lambda: pink_height(rect) == pink, "the grid after Refresh",
                           watch=[client])
        check(window_name(window) == caption, "the caption after Refresh")

        click(close_button(rect))
        session.wait_until(lambda: client.poll() is not None, "the program to end")
        check(client.returncode == 0, f"the program ended with {client.returncode}")
        check(len(session.requests()) == seen, "requests after the program closed")

        # The uninstaller takes what the installer put in place, and leaves the
        # saved login. It copies itself away and removes the folder from there.
        uninstaller = session.wine_output("winepath", "-w",
                                          os.path.join(installed, "Uninstall.exe"),
                                          what="the uninstaller's path").strip()
        check(session.wine_wait(uninstaller, "/S", what="the uninstaller", log=log) == 0,
              "the uninstaller failed")
        session.wait_until(lambda: not os.path.exists(installed), "the installed files to go")
        check(not os.path.exists(shortcut_path), "the shortcut stays after uninstalling")
        check(session.registry_values(UNINSTALL_KEY + "\\" + APP_ID) is None,
              "the entry among installed programs stays")
        with open(saved, "rb") as file:
            check(file.read() == b"demo\r\ndemo\r\n", "the uninstaller touched the saved login")
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            shutil.copy(os.path.join(session.folder, "forecast.png"), args.keep)


if __name__ == "__main__":
    run(main)
