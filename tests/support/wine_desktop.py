"""The Windows build under Wine, on an X server of the test's own: a fresh Wine
prefix stands for a new Windows user, the installer runs as a user runs it
silently, and the installed program starts as its Start-menu shortcut starts it.
What the program shows is read off the X server: its windows, their names and
their pixels.

Every process is ended when the test ends (desktop_session.Session), the Wine
server of the test's prefix included.
"""

import argparse
import os
import struct
import subprocess
import time
import zlib

from desktop_session import Session, _Lines, check, xdotool

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall"


class WineSession(Session):
    def __init__(self, time_limit, runner):
        super().__init__(time_limit)
        self.runner = runner
        self.prefix = os.path.join(self.folder, "prefix")
        os.environ["ORVANE_WINEPREFIX"] = self.prefix
        # A crash ends the program with its exception code instead of opening
        # Wine's crash dialog, which would wait for a click.
        os.environ["WINEDEBUG"] = "-all"

    def wine(self, *args, log=None, **options):
        """Starts a Windows program (or a Windows path) under the test's prefix."""
        out = open(log, "ab") if log else subprocess.DEVNULL
        return self.spawn([self.runner, *args], stdout=out, stderr=out, **options)

    def wine_wait(self, *args, what, timeout=120, log=None, **options):
        """Runs a Windows program to its end; returns its exit status."""
        process = self.wine(*args, log=log, **options)
        self.wait_until(lambda: process.poll() is not None, what, timeout=timeout)
        return process.returncode

    def wine_output(self, *args, what, timeout=120):
        """What a Windows console program prints, decoded."""
        result = subprocess.run([self.runner, *args], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, timeout=min(timeout, self.left()))
        check(result.returncode == 0, f"{what}: exit status {result.returncode}")
        return result.stdout.decode("utf-8", "replace").replace("\r\n", "\n")

    def make_prefix(self):
        """A new Windows user's profile, made before the first program runs."""
        check(self.wine_wait("--prepare", what="the new Wine prefix", timeout=300) == 0,
              "making the Wine prefix failed")
        # No crash dialog: a crash ends the program at once with its code.
        self.wine_output("reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog",
                         "/t", "REG_DWORD", "/d", "0", "/f", what="turning off the crash dialog")

    def start_service(self, path, host):
        """Starts the Windows build's demo service on `host`; returns the process."""
        self.request_log = os.path.join(self.folder, "requests.log")
        process = self.spawn([self.runner, path, "--listen", host, "--request-log",
                              self.request_log], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
        lines = _Lines(process.stdout.fileno(), "the demo service")
        deadline = min(self.deadline, time.monotonic() + 120)
        while not lines.next(deadline).startswith("listening on "):
            pass
        return process

    def environment_path(self, variable):
        """A folder of the Windows user, as a path on this machine."""
        windows = self.wine_output("cmd", "/c", "echo", f"%{variable}%",
                                   what=f"reading {variable}").strip()
        return self.unix_path(windows)

    def start_menu_shortcut(self):
        """Where the user's Start-menu shortcut to the program is, on this machine."""
        return os.path.join(self.environment_path("APPDATA"), "Microsoft", "Windows",
                            "Start Menu", "Programs", "Orvane.lnk")

    def unix_path(self, windows_path):
        return self.wine_output("winepath", "-u", windows_path,
                                what=f"the Unix path of {windows_path}").strip()

    def install(self, installer, log):
        """Runs the installer silently, as a user without administrator rights."""
        status = self.wine_wait(installer, "/S", what="the silent installer", timeout=300,
                                log=log)
        check(status == 0, f"the installer ended with {status}")

    def registry_values(self, key):
        """The values of a registry key: {name: data}, or None when there is no key."""
        result = subprocess.run([self.runner, "reg", "query", key], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, timeout=min(120, self.left()))
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.decode("utf-8", "replace").splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) == 3 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2]
        return values

    def windows_of(self, name_pattern):
        """The visible X windows whose name matches the pattern (xdotool's regular expression)."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name_pattern],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=30)
        return found.stdout.split()


def start_program(session, shortcut, folder, log):
    """Starts the program as its shortcut says, with the pointer out of its way, and
    waits for its window; returns (process, window, its rectangle)."""
    # A window that opens under a resting pointer gets no motion: keep the
    # pointer in a corner, as a user's hand is on the Start menu.
    xdotool("mousemove", "--sync", 1, 1)
    process = session.wine(shortcut.target, cwd=folder, log=log)
    window = session.wait_until(lambda: session.windows_of("^Orvane$"), "the window",
                                timeout=60, watch=[process])[0]
    return process, window, window_geometry(window)


def window_name(window):
    result = subprocess.run(["xdotool", "getwindowname", window], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, timeout=30)
    return result.stdout.decode("utf-8", "replace").rstrip("\n")


def window_geometry(window):
    """(x, y, width, height) of a window on the screen."""
    result = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                            stdout=subprocess.PIPE, check=True, timeout=30)
    values = dict(line.split("=", 1) for line in result.stdout.decode().split())
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


class Screen:
    """The X server's whole screen at one moment, as 0xRRGGBB pixels."""

    def __init__(self):
        data = subprocess.run(["xwd", "-root", "-silent"], stdout=subprocess.PIPE,
                              check=True, timeout=60).stdout
        header = struct.unpack(">25I", data[:100])
        header_size, pixmap_format, depth = header[0], header[2], header[3]
        self.width, self.height = header[4], header[5]
        byte_order, bits_per_pixel, self.stride = header[7], header[11], header[12]
        colours = header[19]
        check(pixmap_format == 2 and depth == 24 and bits_per_pixel in (24, 32)
              and byte_order == 0, "the X server's picture is not 24-bit colour, LSB first")
        self.size = bits_per_pixel // 8
        self.pixels = data[header_size + 12 * colours:]

    def pixel(self, x, y):
        offset = y * self.stride + self.size * x
        return int.from_bytes(self.pixels[offset:offset + 3], "little")

    def save_png(self, path, rect):
        """Writes the part `rect` (x, y, width, height) as a PNG file, for a person to look at."""
        x0, y0, width, height = rect
        rows = bytearray()
        for y in range(y0, y0 + height):
            rows.append(0)
            for x in range(x0, x0 + width):
                rows += self.pixel(x, y).to_bytes(3, "big")

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body)))

        with open(path, "wb") as file:
            file.write(b"\x89PNG\r\n\x1a\n"
                       + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                       + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))


def arguments():
    """The command line CTest gives every Windows test."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", required=True, type=os.path.abspath)
    parser.add_argument("--installer", required=True, type=os.path.abspath)
    parser.add_argument("--service", type=os.path.abspath)
    parser.add_argument("--service-host", default="127.0.0.1:8780")
    parser.add_argument("--starts", type=int, default=20)
    parser.add_argument("--time-limit", type=int, default=600)
    parser.add_argument("--keep", help="a folder to copy the screenshots into")
    return parser.parse_args()
