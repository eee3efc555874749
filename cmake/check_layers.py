#!/usr/bin/env python3
"""Fails, naming file:line, when a source file under src/ includes a header of a layer above its
own. The layers, from the bottom: platform, textio, runtime, generator, then main.cpp on top.
exports (the second program) stands beside them and may use platform and textio only. A host
folder (platform/host/posix, platform/host/windows) is reached only from itself and from the programs'
mains and exports: the rest of the tree knows the platform by its interfaces.

    check_layers.py SRC_DIR
"""

import pathlib
import re
import sys

RANK = {"platform": 0, "textio": 1, "runtime": 2, "generator": 3, "main": 4}
EXPORTS_MAY_USE = {"platform", "textio", "exports"}
HOSTS = {"posix", "windows"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def room_of(relative):
    """(layer, host or None) of a path relative to src/, or None outside every layer."""
    parts = relative.parts
    if len(parts) == 1:
        return ("main", None) if parts[0] == "main.cpp" else None
    layer = parts[0]
    if layer not in RANK and layer != "exports":
        return None
    host = (parts[2] if layer == "platform" and len(parts) > 3 and parts[1] == "host"
            and parts[2] in HOSTS else None)
    return layer, host


def resolve(src, including, delimiter, name):
    """The file under src/ that an include names, or None for a header from elsewhere."""
    candidates = [src / name]
    if delimiter == '"':
        candidates.insert(0, including.parent / name)
    for candidate in candidates:
        candidate = candidate.resolve()
        if candidate.is_file() and src in candidate.parents:
            return candidate
    return None


def refusal(source, target):
    """Why a file in room source may not include one in room target, or None when it may."""
    (layer, host), (target_layer, target_host) = source, target
    if layer == "exports":
        if target_layer not in EXPORTS_MAY_USE:
            return f"exports may use platform and textio only, not {target_layer}"
    elif target_layer == "exports":
        return f"{layer} may not use exports"
    elif RANK[target_layer] > RANK[layer]:
        return f"{layer} is below {target_layer}"
    if target_host is not None and target_host != host:
        if host is not None:
            return f"the {host} host may not use the {target_host} host"
        if layer not in ("main", "exports"):
            return f"{layer} knows the platform by its interfaces, not the {target_host} host"
    return None


def main():
    src = pathlib.Path(sys.argv[1]).resolve()
    failures = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        source = room_of(path.relative_to(src))
        if source is None:
            failures.append(f"{path}:1: not in any layer; add its folder to {__file__}")
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target_path = resolve(src, path, match.group(1), match.group(2))
            if target_path is None:
                continue
            target = room_of(target_path.relative_to(src))
            why = refusal(source, target) if target else "it includes a file outside every layer"
            if why:
                failures.append(f"{path}:{number}: includes {match.group(2)}: {why}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
