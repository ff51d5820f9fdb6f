"""What the X server tells about top-level windows, read through libX11 (the
library xdotool uses), and a ping that a client answers only after it has read
every event sent to it before."""

import ctypes
import ctypes.util

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                            ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

_STRUCTURE_NOTIFY_MASK = 1 << 17
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_DESTROY_NOTIFY, _UNMAP_NOTIFY, _MAP_NOTIFY, _CLIENT_MESSAGE = 17, 18, 19, 33


class _Event(ctypes.Structure):
    # The XEvent union as a 64-bit Xlib lays it out: the fields every event
    # this module reads shares, then a client message's data.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("second", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


class XEvents:
    """Records the top-level windows mapped and unmapped on the display."""

    def __init__(self):
        self.display = _x11.XOpenDisplay(None)
        if not self.display:
            raise OSError("cannot open the X display")
        self.root = _x11.XDefaultRootWindow(self.display)
        self.protocols = _x11.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        self.ping_atom = _x11.XInternAtom(self.display, b"_NET_WM_PING", 0)
        # Substructure: the top-level windows; structure: the clients' answers
        # to pings, which they send to the root window with that mask.
        _x11.XSelectInput(self.display, self.root,
                          _STRUCTURE_NOTIFY_MASK | _SUBSTRUCTURE_NOTIFY_MASK)
        _x11.XFlush(self.display)
        self.mapped = []    # in order
        self.unmapped = []  # unmapped or destroyed, in order
        self.pongs = set()
        self.pings = 0

    def close(self):
        _x11.XCloseDisplay(self.display)

    def pump(self):
        event = _Event()
        while _x11.XPending(self.display):
            _x11.XNextEvent(self.display, ctypes.byref(event))
            if event.type == _MAP_NOTIFY:
                self.mapped.append(event.second)
            elif event.type in (_UNMAP_NOTIFY, _DESTROY_NOTIFY):
                self.unmapped.append(event.second)
            elif (event.type == _CLIENT_MESSAGE and event.second == self.protocols
                  and event.data[0] == self.ping_atom):
                self.pongs.add(event.data[1])

    def ping(self, window):
        """Sends a window manager's ping to a top-level window; returns its tag.
        The client answers once it has read every event queued for it before."""
        self.pings += 1
        event = _Event(type=_CLIENT_MESSAGE, send_event=1, window=window, second=self.protocols,
                       format=32)
        event.data[:] = [self.ping_atom, self.pings, window, 0, 0]
        _x11.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        _x11.XFlush(self.display)
        return self.pings

    def answered(self, tag):
        self.pump()
        return tag in self.pongs

    def mapped_since(self, count):
        """The windows mapped after the first count of them."""
        self.pump()
        return self.mapped[count:]

    def gone(self, window):
        self.pump()
        return window in self.unmapped
