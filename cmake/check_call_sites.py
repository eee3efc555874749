#!/usr/bin/env python3
"""Fails, naming file:line, unless each call site that generator/call_site.h lists is used by
exactly one call of the conversion. The header keeps the positions distinct; a site used twice
would still give two calls one position, and a site used nowhere names no call.

    check_call_sites.py GENERATOR_DIR
"""

import pathlib
import re
import sys

SITE = re.compile(r"^\s*CallSite\s+(\w+)\{")
USE = re.compile(r"\bkCallSites\.(\w+)")


def main():
    generator = pathlib.Path(sys.argv[1]).resolve()
    header = generator / "call_site.h"
    declared = {}
    for number, line in enumerate(header.read_text(encoding="utf-8").splitlines(), 1):
        match = SITE.match(line)
        if match:
            declared[match.group(1)] = number
    uses = {name: [] for name in declared}
    for path in sorted(generator.iterdir()):
        if path.suffix not in (".h", ".cpp") or path == header:
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            for match in USE.finditer(line):
                uses.setdefault(match.group(1), []).append(f"{path}:{number}")
    failures = []
    for name, places in uses.items():
        if not places:
            failures.append(f"{header}:{declared[name]}: call site {name} is used by no call")
        for place in places[1:]:
            failures.append(f"{place}: call site {name} is used by an earlier call too; "
                            f"give this call a site of its own in {header.name}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
