#!/usr/bin/env python3
"""Reads a LeakSanitizer report and sorts each leak by where it was allocated: in our code
(any frame in the repository's src/ or tests/) or inside the libraries (Mesa, X11, Allegro's
threads and codecs, and drivers already unloaded at exit, shown as unknown modules).

    leaks.py REPORT SOURCE_DIR     exit status 1 when any leak comes from our code
"""
import re
import sys
from collections import Counter


def main():
    report, source = sys.argv[1], sys.argv[2].rstrip("/")
    text = open(report, errors="replace").read()
    blocks = re.split(r"\n(?=(?:Direct|Indirect) leak of )", text)
    ours, theirs = [], Counter()
    for block in blocks:
        head = re.match(r"(Direct|Indirect) leak of (\d+) byte\(s\) in (\d+) object", block)
        if not head:
            continue
        frames = re.findall(r"^\s+#\d+ 0x[0-9a-f]+ (?:in (\S+) )?(.*)$", block, re.M)
        mine = [f for f in frames if source + "/src/" in f[1] or source + "/tests/" in f[1]]
        if mine:
            ours.append(block.strip())
            continue
        # Name the leak by its first frame past the allocator.
        where = "?"
        for function, place in frames[1:]:
            module = re.search(r"\(([^)+]+)", place)
            where = (module.group(1) if module else place).split("/")[-1]
            break
        theirs[where] += int(head.group(2))
    for where, size in theirs.most_common():
        print(f"library leak: {size:>10} bytes  {where}")
    print(f"library leaks: {sum(theirs.values())} bytes in {len(theirs)} places")
    for block in ours:
        print("LEAK IN OUR CODE:\n" + block + "\n")
    print(f"leaks in our code: {len(ours)}")
    return 1 if ours else 0


if __name__ == "__main__":
    sys.exit(main())
