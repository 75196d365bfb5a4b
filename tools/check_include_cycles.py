#!/usr/bin/env python3
"""Fails when the files of a source folder include each other in a circle.

Each file belongs to the module of its name without extension (fichiers.cpp and fichiers.h
are the module fichiers). A module depends on another when one of its files includes the
other's header ("name.h" of the same folder). The modules must form a hierarchy: no module
may reach itself again through these dependencies.

    python3 tools/check_include_cycles.py [folder]    # default: app/; exits 1 on a circle
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def dependencies(folder):
    files = sorted(p for p in folder.iterdir() if p.suffix in (".cpp", ".h"))
    headers = {p.name for p in files if p.suffix == ".h"}
    graph = {}
    for path in files:
        module = path.stem
        graph.setdefault(module, set())
        for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if name in headers and name[:-2] != module:
                graph[module].add(name[:-2])
    return graph


def first_circle(graph):
    """The first circle of a depth-first walk in name order, as the modules along it with the
    first one again at the end; None when there is none."""
    done = set()
    path = []

    def walk(module):
        path.append(module)
        for nxt in sorted(graph[module]):
            if nxt in path:
                return path[path.index(nxt):] + [nxt]
            if nxt not in done:
                circle = walk(nxt)
                if circle:
                    return circle
        path.pop()
        done.add(module)
        return None

    for start in sorted(graph):
        if start not in done:
            circle = walk(start)
            if circle:
                return circle
    return None


def main(argv):
    root = pathlib.Path(__file__).resolve().parent.parent
    folder = pathlib.Path(argv[1]) if len(argv) > 1 else root / "app"
    graph = dependencies(folder)
    circle = first_circle(graph)
    if circle:
        print("include circle in %s: %s" % (folder, " -> ".join(circle)))
        return 1
    print("no include circle among the %d modules of %s" % (len(graph), folder))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
