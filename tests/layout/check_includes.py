#!/usr/bin/env python3
"""Checks the include graph of src/: every include names a folder at or below its own
layer (core, workbook, pricelist, settings, gui, app, in that order), and no file reaches itself through
includes. Prints each offence on standard error and exits 1 if there is any.

Usage: check_includes.py SRC_DIR
"""
import re
import sys
from pathlib import Path

LAYERS = ["core", "workbook", "pricelist", "settings", "gui", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def includes_of(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8"))


def main():
    src = Path(sys.argv[1])
    problems = []
    graph = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        name = path.relative_to(src).as_posix()
        layer = name.split("/")[0]
        if layer not in LAYERS:
            problems.append(f"{name}: not in a library folder ({', '.join(LAYERS)})")
            continue
        graph[name] = []
        for included in includes_of(path):
            folder = included.split("/")[0]
            if folder not in LAYERS or not (src / included).is_file():
                problems.append(f'{name}: "{included}" is not a file of src/ named by its folder')
            elif LAYERS.index(folder) > LAYERS.index(layer):
                problems.append(f'{name}: includes "{included}" from the higher library {folder}')
            else:
                graph[name].append(included)
    # Headers and their sources count as one node, so that a.cpp -> b.h and b.cpp -> a.h
    # (the two halves of a module using each other) shows up as a cycle too.
    module = lambda name: name.rsplit(".", 1)[0]
    edges = {}
    for name, targets in graph.items():
        edges.setdefault(module(name), set()).update(
            module(t) for t in targets if module(t) != module(name))
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for target in sorted(edges.get(node, ())):
            if state.get(target) == "open":
                cycle = trail[trail.index(target):] + [target]
                problems.append("include cycle: " + " -> ".join(cycle))
            elif target not in state:
                visit(target, trail + [target])
        state[node] = "done"

    for node in sorted(edges):
        if node not in state:
            visit(node, [node])
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
