"""Every export of each DLL given, as Debian's pefile reads them, and what lies at its address.

For each file, one line "file <path>", then "warned" when pefile warned (its results are then not
to be trusted), "machine <number>", then one line per export in the order of the export name
table, "n <ordinal> <name as hex> <kind>", then one per export by ordinal only in ascending order,
"o <ordinal> <kind>". The kind is "p" for a procedure (an address in a section that can execute,
or a forwarder), "d" for data (any other address), "0" for an address of 0.
"""
import sys

import pefile

EXPORT = pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_EXPORT"]
EXECUTES = 0x20000000


def kind(image, symbol):
    if symbol.forwarder is not None:
        return "p"
    if symbol.address == 0:
        return "0"
    section = image.get_section_by_rva(symbol.address)
    return "p" if section is not None and section.Characteristics & EXECUTES else "d"


for path in sys.argv[1:]:
    print("file", path)
    try:
        image = pefile.PE(path, fast_load=True)
        image.parse_data_directories(directories=[EXPORT])
    except pefile.PEFormatError:
        print("warned")
        continue
    if image.get_warnings():
        print("warned")
    print("machine", image.FILE_HEADER.Machine)
    directory = getattr(image, "DIRECTORY_ENTRY_EXPORT", None)
    symbols = directory.symbols if directory else []
    for symbol in symbols:
        if symbol.name is not None:
            print("n", symbol.ordinal, symbol.name.hex(), kind(image, symbol))
    for symbol in sorted((s for s in symbols if s.name is None), key=lambda s: s.ordinal):
        if symbol.address != 0:
            print("o", symbol.ordinal, kind(image, symbol))
