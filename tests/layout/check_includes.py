#!/usr/bin/env python3
"""Checks the include graph of src/ against the libraries' own dependencies: a file of
folder F (library tarvello_F) may include from F and from the folders of the libraries
that tarvello_F links, directly or through them, as the build declares them; and no file
reaches itself through includes. Prints each offence on standard error and exits 1 if
there is any.

Usage: check_includes.py SRC_DIR LINKS_FILE
LINKS_FILE holds one line per library folder, "folder: the libraries it links" (;-separated),
as the build writes it.
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
LIBRARY = re.compile(r"\btarvello_(\w+)\b")


def read_links(path):
    links = {}
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        folder, _, linked = line.partition(":")
        links[folder.strip()] = set(LIBRARY.findall(linked))
    return links


def reachable(links):
    """Each folder and every folder whose library it links, directly or not."""
    closure = {}
    for folder in links:
        seen, todo = {folder}, [folder]
        while todo:
            for target in links.get(todo.pop(), ()):
                if target in links and target not in seen:
                    seen.add(target)
                    todo.append(target)
        closure[folder] = seen
    return closure


def find_cycles(graph, problems):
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


def main():
    src = Path(sys.argv[1])
    links = read_links(sys.argv[2])
    allowed = reachable(links)
    problems = []
    graph = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        name = path.relative_to(src).as_posix()
        folder = name.split("/")[0]
        if folder not in links:
            problems.append(f"{name}: not in a library folder ({', '.join(sorted(links))})")
            continue
        graph[name] = []
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            target = included.split("/")[0]
            if target not in links or not (src / included).is_file():
                problems.append(f'{name}: "{included}" is not a file of src/ named by its folder')
            elif target not in allowed[folder]:
                problems.append(f'{name}: includes "{included}", but tarvello_{folder} does not link tarvello_{target}')
            else:
                graph[name].append(included)
    find_cycles(graph, problems)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
