"""Reads a Windows shortcut (.lnk, the Shell Link format): what it starts and in
which working folder, as the Start menu reads them."""

import collections
import struct

Shortcut = collections.namedtuple("Shortcut", "target working_folder arguments description")

_HAS_ID_LIST = 0x1
_HAS_LINK_INFO = 0x2
_STRINGS = ((0x4, "description"), (0x8, "relative_path"), (0x10, "working_folder"),
            (0x20, "arguments"), (0x40, "icon_location"))
_IS_UNICODE = 0x80
_LOCAL_PATH = 0x1


def _c_string(data, offset, unicode):
    if unicode:
        end = offset
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[offset:end].decode("utf-16-le")
    return data[offset:data.index(b"\0", offset)].decode("latin-1")


def read_shortcut(path):
    with open(path, "rb") as file:
        data = file.read()
    header_size, = struct.unpack_from("<I", data, 0)
    if header_size != 0x4C or len(data) < header_size:
        raise ValueError(f"{path} is not a shortcut")
    flags, = struct.unpack_from("<I", data, 20)
    offset = header_size
    if flags & _HAS_ID_LIST:
        size, = struct.unpack_from("<H", data, offset)
        offset += 2 + size

    target = ""
    if flags & _HAS_LINK_INFO:
        info = data[offset:]
        size, info_header, info_flags = struct.unpack_from("<III", info, 0)
        base, = struct.unpack_from("<I", info, 16)
        suffix, = struct.unpack_from("<I", info, 24)
        if info_flags & _LOCAL_PATH:
            if info_header >= 0x24:
                base_unicode, suffix_unicode = struct.unpack_from("<II", info, 28)
                target = _c_string(info, base_unicode, True) + _c_string(info, suffix_unicode, True)
            else:
                target = _c_string(info, base, False) + _c_string(info, suffix, False)
        offset += size

    strings = {}
    unicode = bool(flags & _IS_UNICODE)
    for bit, name in _STRINGS:
        if flags & bit:
            count, = struct.unpack_from("<H", data, offset)
            offset += 2
            width = 2 if unicode else 1
            raw = data[offset:offset + count * width]
            # Some writers count the closing NUL too.
            strings[name] = raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            offset += count * width
    return Shortcut(target or strings.get("relative_path", ""), strings.get("working_folder", ""),
                    strings.get("arguments", ""), strings.get("description", ""))
