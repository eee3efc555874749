"""The named exports of each DLL given, as Debian's pefile reads them.

For each file, one line "file <path>", then "warned" when pefile warned while reading the
headers or the export directory (its results are then not to be trusted), then one line
"<ordinal> <name as hex>" per named export, in the order of the export name table.
"""
import sys

import pefile

EXPORT = pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_EXPORT"]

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
    directory = getattr(image, "DIRECTORY_ENTRY_EXPORT", None)
    for symbol in directory.symbols if directory else []:
        if symbol.name is not None:
            print(symbol.ordinal, symbol.name.hex())
