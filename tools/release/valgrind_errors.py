#!/usr/bin/env python3
"""Sorts valgrind memcheck errors (its XML output) by where they happened: the innermost frame
past valgrind's own allocator and string replacements decides. An error there in the
repository's src/ is ours; the rest lie inside the libraries (the dynamic loader, Mesa's
software renderer, X11, the sound and codec libraries), reached from the game's calls.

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
        stack = error.find("stack")
        frames = stack.findall("frame") if stack is not None else []
        inner = [f for f in frames if "vgpreload" not in (f.findtext("obj") or "")]
        culprit = inner[0] if inner else (frames[0] if frames else None)
        if culprit is not None and (culprit.findtext("dir") or "").startswith(source + "/src"):
            ours.append((kind, f"{culprit.findtext('fn')} {culprit.findtext('file')}:{culprit.findtext('line')}"))
            continue
        obj = (culprit.findtext("obj") or "?") if culprit is not None else "?"
        caller = next((f"{f.findtext('file')}:{f.findtext('line')}" for f in frames
                       if (f.findtext("dir") or "").startswith(source + "/src")), "")
        theirs[(kind, obj.split("/")[-1] or "?", caller)] += 1
    for (kind, obj, caller), n in theirs.most_common():
        via = f"  (from our {caller})" if caller else ""
        print(f"library: {n:>5} x {kind:<22} in {obj}{via}")
    for kind, where in ours:
        print(f"OURS: {kind:<22} {where}")
    serious = [o for o in ours if o[0] in SERIOUS]
    print(f"errors: {sum(theirs.values())} inside libraries, {len(ours)} in our code, "
          f"{len(serious)} of them invalid reads/writes/frees")
    return 1 if serious else 0


if __name__ == "__main__":
    sys.exit(main())
