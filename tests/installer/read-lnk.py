#!/usr/bin/env python3
"""Prints what a shortcut (.lnk, the Shell Link Binary File Format [MS-SHLLINK])
says: its target, working folder, arguments, icon, shortcut key and
description, one `name=value` line each.
    read-lnk.py FILE.lnk
The target is the LinkInfo's local base path followed by its common path
suffix; the shortcut key is written as Windows shows it ("Ctrl+Alt+B")."""
import struct
import sys

HEADER_SIZE = 0x4C
HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80
HOTKEYF_SHIFT, HOTKEYF_CONTROL, HOTKEYF_ALT = 0x1, 0x2, 0x4
VOLUME_ID_AND_LOCAL_BASE_PATH = 0x1


def c_string(data, offset, unicode):
    if unicode:
        end = offset
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[offset:end].decode("utf-16-le")
    return data[offset:data.index(b"\0", offset)].decode("cp1252")


def hotkey_text(hotkey):
    key, modifiers = hotkey & 0xFF, hotkey >> 8
    if key == 0:
        return ""
    names = [name for flag, name in ((HOTKEYF_CONTROL, "Ctrl"), (HOTKEYF_ALT, "Alt"),
                                     (HOTKEYF_SHIFT, "Shift")) if modifiers & flag]
    if 0x30 <= key <= 0x5A:
        names.append(chr(key))
    elif 0x70 <= key <= 0x87:
        names.append("F%d" % (key - 0x6F))
    else:
        names.append("VK_%02X" % key)
    return "+".join(names)


def read(data):
    size, = struct.unpack_from("<I", data, 0)
    if size != HEADER_SIZE or data[4:20] != bytes.fromhex("0114020000000000c000000000000046"):
        raise ValueError("not a shell link")
    flags, = struct.unpack_from("<I", data, 0x14)
    icon_index, show_command, hotkey = struct.unpack_from("<iIH", data, 0x38)
    fields = {"icon_index": str(icon_index), "show": str(show_command),
              "hotkey": hotkey_text(hotkey)}
    pos = HEADER_SIZE
    if flags & HAS_ID_LIST:
        id_list_size, = struct.unpack_from("<H", data, pos)
        pos += 2 + id_list_size
    if flags & HAS_LINK_INFO:
        info_size, header_size, info_flags, _, base_offset, _, suffix_offset = \
            struct.unpack_from("<7I", data, pos)
        base = suffix = ""
        if header_size >= 0x24:  # the Unicode forms follow the header's fixed part
            base_offset_u, suffix_offset_u = struct.unpack_from("<2I", data, pos + 28)
            if info_flags & VOLUME_ID_AND_LOCAL_BASE_PATH:
                base = c_string(data, pos + base_offset_u, True)
            suffix = c_string(data, pos + suffix_offset_u, True)
        else:
            if info_flags & VOLUME_ID_AND_LOCAL_BASE_PATH:
                base = c_string(data, pos + base_offset, False)
            suffix = c_string(data, pos + suffix_offset, False)
        fields["target"] = base + suffix
        pos += info_size
    unicode = bool(flags & IS_UNICODE)
    for flag, name in ((HAS_NAME, "description"), (HAS_RELATIVE_PATH, "relative_path"),
                       (HAS_WORKING_DIR, "working_dir"), (HAS_ARGUMENTS, "arguments"),
                       (HAS_ICON_LOCATION, "icon")):
        if not flags & flag:
            continue
        count, = struct.unpack_from("<H", data, pos)
        pos += 2
        width = 2 if unicode else 1
        raw = data[pos:pos + count * width]
        text = raw.decode("utf-16-le") if unicode else raw.decode("cp1252")
        # Wine counts the terminating NUL that the format leaves out.
        fields[name] = text.rstrip("\0")
        pos += count * width
    return fields


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: read-lnk.py FILE.lnk")
    with open(sys.argv[1], "rb") as link:
        fields = read(link.read())
    for name, value in fields.items():
        print("%s=%s" % (name, value))


if __name__ == "__main__":
    main()
