#!/usr/bin/env python3
"""Fails, naming each file, when a C++ source of the project differs from what clang-format makes of
it with the project's own .clang-format. `--fix` rewrites the files instead.

Files: the tracked *.h and *.cpp when the tree is a git checkout, otherwise every *.h and *.cpp
under the source folders (a tarball or an exported tree)."""
import argparse
import os
import shutil
import subprocess
import sys

FOLDERS = ("app", "bench", "engine", "game", "tests", "tools")
SUFFIXES = (".h", ".cpp")


def sources(root):
    if os.path.isdir(os.path.join(root, ".git")) or os.path.isfile(os.path.join(root, ".git")):
        out = subprocess.run(["git", "-C", root, "ls-files", "-z", "--", "*.h", "*.cpp"],
                             capture_output=True, check=True).stdout.decode()
        return sorted(f for f in out.split("\0") if f and os.path.isfile(os.path.join(root, f)))
    found = []
    for folder in FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith(SUFFIXES):
                    found.append(os.path.relpath(os.path.join(dirpath, name), root))
    return sorted(found)


def unformatted(root, files, tool):
    """The files clang-format would change, in batches so the command line stays short."""
    bad = []
    for start in range(0, len(files), 100):
        batch = files[start:start + 100]
        run = subprocess.run([tool, "--dry-run", "--Werror", "--style=file"] + batch,
                             cwd=root, capture_output=True, text=True)
        if run.returncode == 0:
            continue
        named = {line.split(":", 1)[0] for line in run.stderr.splitlines() if ": error:" in line}
        if not named:
            sys.exit(f"clang-format failed without naming a file:\n{run.stderr}")
        bad.extend(sorted(named))
    return bad


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    parser.add_argument("--clang-format", default=os.environ.get("CLANG_FORMAT", "clang-format"))
    parser.add_argument("--fix", action="store_true", help="format the files instead of checking")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    tool = shutil.which(args.clang_format)
    if not tool:
        sys.exit(f"{args.clang_format} is not installed (scripts/install-deps.sh installs it)")
    files = sources(root)
    if not files:
        sys.exit(f"no C++ sources under {root}")
    if args.fix:
        for start in range(0, len(files), 100):
            subprocess.run([tool, "-i", "--style=file"] + files[start:start + 100], cwd=root, check=True)
        print(f"{len(files)} files formatted")
        return 0
    bad = unformatted(root, files, tool)
    for f in bad:
        print(f"{f}: not formatted as .clang-format says (make format fixes it)")
    if bad:
        print(f"{len(bad)} of {len(files)} files differ from the project's format")
        return 1
    print(f"{len(files)} files, all formatted")
    return 0


if __name__ == "__main__":
    sys.exit(main())
