#!/usr/bin/env python3
"""Sorts valgrind memcheck errors (its XML output) by where they happened: an error with any
stack frame in the repository's src/ is ours; the rest lie inside the libraries (Mesa's
software renderer, X11, the sound and codec libraries).

    valgrind_errors.py MEMCHECK_XML SOURCE_DIR     exit status 1 when an invalid read or
                                                   write (or a bad free) is in our code
"""
import sys
import xml.etree.ElementTree as ET
from collections import Counter

SERIOUS = {"InvalidRead", "InvalidWrite", "InvalidFree", "MismatchedFree", "InvalidJump"}


def main():
    path, source = sys.argv[1], sys.argv[2].rstrip("/")
    root = ET.parse(path).getroot()
    ours, theirs = [], Counter()
    for error in root.iter("error"):
        kind = error.findtext("kind")
        frames = error.find("stack").findall("frame") if error.find("stack") is not None else []
        mine = [f for f in frames if (f.findtext("dir") or "").startswith(source + "/src")]
        if mine:
            top = mine[0]
            ours.append((kind, f"{top.findtext('fn')} {top.findtext('file')}:{top.findtext('line')}"))
        else:
            obj = next((f.findtext("obj") for f in frames if f.findtext("obj")), "?")
            theirs[(kind, obj.split("/")[-1])] += 1
    for (kind, obj), n in theirs.most_common():
        print(f"library: {n:>5} x {kind:<22} {obj}")
    for kind, where in ours:
        print(f"OURS: {kind:<22} {where}")
    serious = [o for o in ours if o[0] in SERIOUS]
    print(f"errors: {sum(theirs.values())} inside libraries, {len(ours)} with a frame in our code, "
          f"{len(serious)} of them invalid reads/writes/frees")
    return 1 if serious else 0


if __name__ == "__main__":
    sys.exit(main())
