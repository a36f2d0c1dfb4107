#!/usr/bin/env python3
"""Checks that every include line of the code runs down the declared order of layers.

The order lives in one place, a fenced block tagged `layers` in docs/architecture.md: one
folder a line, the bottom first. A file may include files of its own layer and of any layer
below it; an include of a layer above it, or of a folder the order does not name, is reported
as `file:line: ...` and the check exits 1. A file's layer is the longest declared folder that
holds it, so `engine/core/testing` belongs to `engine/core` unless it is declared itself.

    check_include_order.py [--root DIR] [--order FILE] [--count] [FOLDER ...]

FOLDERs (default: engine game app tools) are read under the root (default: this checkout).
--count prints only the number of lines against the order and exits 0.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
DEFAULT_FOLDERS = ("engine", "game", "app", "tools")
DEFAULT_ORDER = os.path.join("docs", "architecture.md")


class OrderError(Exception):
    pass


def read_order(path):
    """The declared folders, bottom first, from the first ```layers block of the file."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise OrderError(f"{path}: cannot read the order of layers: {e.strerror}")
    order, inside = [], False
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        if not inside:
            if stripped == "```layers":
                inside = True
            continue
        if stripped.startswith("```"):
            break
        entry = stripped.split("#", 1)[0].strip().rstrip("/")
        if not entry:
            continue
        if entry in order:
            raise OrderError(f"{path}:{number}: {entry} is declared twice")
        order.append(entry)
    if not inside:
        raise OrderError(f"{path}: no ```layers block declares the order of layers")
    if not order:
        raise OrderError(f"{path}: the ```layers block names no folder")
    return order


def layer_of(path, order):
    """The index of the longest declared folder holding path, or None."""
    best, best_len = None, -1
    for index, folder in enumerate(order):
        if (path == folder or path.startswith(folder + "/")) and len(folder) > best_len:
            best, best_len = index, len(folder)
    return best


def resolve(include, including_dir, root, order):
    """The root-relative path an include names: project paths as they stand, else beside the file."""
    first = include.split("/", 1)[0]
    if any(folder.split("/", 1)[0] == first for folder in order):
        return os.path.normpath(include)
    beside = os.path.normpath(os.path.join(including_dir, include))
    if os.path.exists(os.path.join(root, beside)) or layer_of(beside.replace(os.sep, "/"), order) is not None:
        return beside
    return None  # a library's header found on the include path


def check(root, order, folders):
    """Every include line against the order, as (file, line, message), in file order."""
    problems = []
    for top in folders:
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                problems.extend(check_file(root, rel, full, order))
    return problems


def check_file(root, rel, full, order):
    problems = []
    own = layer_of(rel, order)
    with open(full, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = resolve(match.group(1), os.path.dirname(rel), root, order)
            if target is None:
                continue
            target = target.replace(os.sep, "/")
            theirs = layer_of(target, order)
            if own is None:
                problems.append((rel, number, f"{rel} is in no declared layer"))
                break
            if theirs is None:
                problems.append((rel, number, f"includes {target}, which is in no declared layer"))
            elif theirs > own:
                problems.append(
                    (rel, number, f"includes {target}: {order[theirs]} sits above {order[own]}"))
    return problems


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Checks include lines against the order of layers.")
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--order", help=f"the file declaring the order (default: ROOT/{DEFAULT_ORDER})")
    parser.add_argument("--count", action="store_true", help="print the number of lines against the order")
    parser.add_argument("folders", nargs="*", default=list(DEFAULT_FOLDERS))
    args = parser.parse_args(argv)
    order_path = args.order or os.path.join(args.root, DEFAULT_ORDER)
    try:
        order = read_order(order_path)
    except OrderError as e:
        print(e, file=sys.stderr)
        return 2
    problems = check(args.root, order, args.folders)
    if args.count:
        print(len(problems))
        return 0
    for rel, number, message in problems:
        print(f"{rel}:{number}: {message}")
    if problems:
        print(f"{len(problems)} include lines against the order declared in {order_path}", file=sys.stderr)
        return 1
    print(f"every include line of {', '.join(args.folders)} keeps the order declared in {order_path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
