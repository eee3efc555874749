#!/usr/bin/env python3
"""Writes a 64-bit DLL (PE32+) that exports N named procedures, for timing export readers.

Usage: make_dll.py N OUTPUT [--shared | --decorated]

The names are built from a word list and the export's number (GetWindowText2F, RtlOpenKeyEx4C0,
...), so they are unique even without regard to case, sorted as the export name table must be,
and Visual Basic identifiers: the reader's usual path, with nothing to note. The ordinal table
holds 16-bit indexes, so past 65,536 names they share the functions: name i exports function
i mod 65,536, whose address lies in a .text section of one file block, the entry point's, where
every byte is a return. The same N gives the same bytes.

With --shared every name is the one string "SharedName": the crafted case of a file far smaller
than its name count suggests, whose reader must not spend memory on each name's text.

With --decorated the names are C++ member and free functions as MSVC decorates them for x64
(?GetWindow2F@CWindow@@QEAAXH@Z, ...): unique, sorted, and none a Visual Basic identifier, so a
module gives every one a made name.
"""
import struct
import sys

PREFIXES = ["", "", "Rtl", "Nt", "Ldr", "Csr"]
VERBS = ["Get", "Set", "Create", "Open", "Close", "Query", "Enum", "Find", "Load", "Free"]
NOUNS = ["Window", "Text", "File", "Handle", "Key", "Value", "Process", "Thread", "Module",
         "Section", "Event", "Buffer"]
TAILS = ["", "A", "W", "Ex"]
# A class (empty for a free function) and the decorated signature after it: void (int), int (),
# bool (char const *) const, static void * (unsigned int), void (HWND).
CLASSES = ["CWindow", "CFile", "CRegistryKey", "CThreadPool", ""]
SIGNATURES = ["QEAAXH@Z", "QEAAHXZ", "QEBA_NPEBD@Z", "SAPEAXI@Z", "YAXPEAUHWND__@@@Z"]

FILE_ALIGNMENT = 0x200
SECTION_ALIGNMENT = 0x1000
HEADERS_SIZE = 0x400
TEXT_RVA = 0x1000
FUNCTION_SPACING = 16
MOST_FUNCTIONS = 0x10000


def align(value, to):
    return (value + to - 1) // to * to


def make_names(count):
    names = []
    for i in range(count):
        word = i
        parts = []
        for words in (PREFIXES, VERBS, NOUNS, TAILS):
            parts.append(words[word % len(words)])
            word //= len(words)
        # The number after a letter keeps the name an identifier; hex digits in capitals keep
        # names apart that differ only in it.
        parts.insert(3, "%X" % i)
        names.append("".join(parts).encode("ascii"))
    names.sort()
    return names


def make_decorated_names(count):
    names = []
    for i in range(count):
        # No noun begins another, so the number before the first @ keeps them apart ignoring case.
        name = VERBS[i % len(VERBS)] + NOUNS[i // len(VERBS) % len(NOUNS)] + "%X" % i
        shape = i // (len(VERBS) * len(NOUNS)) % len(SIGNATURES)
        scope = CLASSES[shape] + "@" if CLASSES[shape] else ""
        names.append(("?%s@%s@%s" % (name, scope, SIGNATURES[shape])).encode("ascii"))
    names.sort()
    return names


def export_data(names, count, rva, dll_name):
    """The export directory, its three tables and the strings, to lie at rva; with fewer names
    than count, every name pointer leads to the one string."""
    function_count = min(count, MOST_FUNCTIONS)
    functions = rva + 40
    name_table = functions + 4 * function_count
    ordinals = name_table + 4 * count
    strings = ordinals + 2 * count
    dll_name_rva = strings
    strings += len(dll_name) + 1
    if len(names) == count:
        name_rvas = []
        for name in names:
            name_rvas.append(strings)
            strings += len(name) + 1
    else:
        name_rvas = [strings] * count
    parts = [struct.pack("<IIHHIIIIIII", 0, 0, 0, 0, dll_name_rva, 1, function_count, count, functions,
                         name_table, ordinals)]
    parts.append(struct.pack("<%dI" % function_count,
                             *(TEXT_RVA + FUNCTION_SPACING * i for i in range(function_count))))
    parts.append(struct.pack("<%dI" % count, *name_rvas))
    parts.append(struct.pack("<%dH" % count, *(i % MOST_FUNCTIONS for i in range(count))))
    parts.append(dll_name + b"\0")
    parts.append(b"\0".join(names) + b"\0")
    return b"".join(parts)


def section_header(name, virtual_size, rva, raw_size, raw_offset, characteristics):
    return struct.pack("<8sIIIIIIHHI", name, virtual_size, rva, raw_size, raw_offset, 0, 0, 0, 0,
                       characteristics)


NAMES = {"plain": make_names, "shared": lambda count: [b"SharedName"],
         "decorated": make_decorated_names}


def make_dll(count, dll_name, kind="plain"):
    text_size = align(max(min(count, MOST_FUNCTIONS), 1) * FUNCTION_SPACING, SECTION_ALIGNMENT)
    text = b"\xC3" * FILE_ALIGNMENT  # ret
    edata_rva = TEXT_RVA + text_size
    names = NAMES[kind](count)
    data = export_data(names, count, edata_rva, dll_name)
    raw_size = align(len(data), FILE_ALIGNMENT)
    image_size = edata_rva + align(len(data), SECTION_ALIGNMENT)

    dos = bytearray(64)
    dos[0:2] = b"MZ"
    struct.pack_into("<I", dos, 0x3C, 64)
    coff = struct.pack("<HHIIIHH", 0x8664, 2, 0, 0, 0, 240, 0x2022)  # an executable DLL
    optional = struct.pack(
        "<HBBIIIIIQIIHHHHHHIIIIHHQQQQII", 0x20B, 14, 0, len(text), raw_size, 0, TEXT_RVA, TEXT_RVA,
        0x180000000, SECTION_ALIGNMENT, FILE_ALIGNMENT, 6, 0, 0, 0, 6, 0, 0, image_size,
        HEADERS_SIZE, 0, 3, 0x160, 0x100000, 0x1000, 0x100000, 0x1000, 0, 16)
    directories = bytearray(16 * 8)
    struct.pack_into("<II", directories, 0, edata_rva, len(data))
    sections = section_header(b".text", text_size, TEXT_RVA, len(text), HEADERS_SIZE, 0x60000020)
    sections += section_header(b".edata", len(data), edata_rva, raw_size, HEADERS_SIZE + len(text),
                               0x40000040)
    headers = bytes(dos) + b"PE\0\0" + coff + optional + bytes(directories) + sections
    assert len(headers) <= HEADERS_SIZE
    return headers.ljust(HEADERS_SIZE, b"\0") + text + data.ljust(raw_size, b"\0")


def write_dll(count, output, kind="plain"):
    """The DLL of count names of the kind into the file output, named in it by its file name."""
    dll_name = output.replace("\\", "/").rsplit("/", 1)[-1].upper().encode("ascii", "replace")
    with open(output, "wb") as dll:
        dll.write(make_dll(count, dll_name, kind))


def main():
    kinds = {(): "plain", ("--shared",): "shared", ("--decorated",): "decorated"}
    kind = kinds.get(tuple(sys.argv[3:]))
    if len(sys.argv) < 3 or kind is None or not sys.argv[1].isdigit():
        sys.exit("usage: make_dll.py N OUTPUT [--shared | --decorated]")
    write_dll(int(sys.argv[1]), sys.argv[2], kind)


if __name__ == "__main__":
    main()
