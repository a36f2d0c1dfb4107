"""Writing generated scene files, or checking that they are up to date (--check)."""

import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCENES = ROOT / "content" / "scenes"


def write_or_check(files, check):
    """files: (path, text, what was written) for each scene. Returns the exit code."""
    stale = []
    for path, text, summary in files:
        if path.exists() and path.read_text() == text:
            continue
        if check:
            stale.append(path.name)
        else:
            path.write_text(text)
            print(f"wrote {path.relative_to(ROOT)} ({summary})")
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0
