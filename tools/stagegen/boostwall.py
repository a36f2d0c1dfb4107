#!/usr/bin/env python3
"""Writes the wall that only a boosted crowd smashes: its intact rows of bricks, and the same rows
pre-cut into a grid of loose bricks that a break throws apart.

    python3 tools/stagegen/boostwall.py            # writes content/prefabs/BoostWall.json
    python3 tools/stagegen/boostwall.py --check    # fails if the written prefab differs
"""
import argparse
import json
import sys
from scenefiles import ROOT, write_or_check

PREFAB = ROOT / "content" / "prefabs" / "BoostWall.json"
NOTE = ("// A wall of red bricks that only a crowd on the speed boost smashes through, and its bricks\n"
        "// cut loose for the break (tools/stagegen/boostwall.py writes this file: edit it there).")

DEPTH = 0.6
ROW_HEIGHT = 0.6
# The intact rows: centre x, width, colour. A little offset per row, as laid bricks are.
ROWS = [(0.0, 4.0, "#d9482b"), (0.2, 3.6, "#c23b22"), (-0.1, 3.8, "#d9482b")]
BRICK_WIDTH = 1.0
LAYERS_PER_ROW = 2  # each row is two courses of bricks
GAME_CORE = 12  # the stages name this physics layer "GameCore": loose bricks at rest feel no crowd


def r(v):
    return round(float(v), 3)


def box(color, shadow=False):
    fields = {"mesh": "box", "material": "builtin/lit", "color": color}
    if shadow:
        fields["blobShadow"] = True
    return {"type": "MeshRenderer", "fields": fields}


def intact_rows():
    rows = []
    for i, (x, width, color) in enumerate(ROWS):
        rows.append({
            "name": f"BrickRow{i}",
            "transform": {"position": [r(x), r(ROW_HEIGHT * (i + 0.5)), 0], "scale": [r(width), ROW_HEIGHT, DEPTH]},
            "components": [box(color, shadow=(i == 0))],
        })
    return rows


def pieces():
    """Each row cut into courses and the courses into bricks; every other course shifted by half a
    brick, so the pieces look laid rather than sliced."""
    out = []
    course_h = ROW_HEIGHT / LAYERS_PER_ROW
    for i, (x, width, color) in enumerate(ROWS):
        left = x - width / 2
        for c in range(LAYERS_PER_ROW):
            y = ROW_HEIGHT * i + course_h * (c + 0.5)
            # Cut points across the row; the shifted course starts with a half brick.
            cuts = [left]
            at = left + (BRICK_WIDTH / 2 if c % 2 else BRICK_WIDTH)
            while at < left + width - 0.25:
                cuts.append(at)
                at += BRICK_WIDTH
            cuts.append(left + width)
            for a, b in zip(cuts, cuts[1:]):
                out.append({
                    "name": f"Brick{len(out)}",
                    "layer": GAME_CORE,
                    "transform": {"position": [r((a + b) / 2), r(y), 0],
                                  "scale": [r(b - a - 0.02), r(course_h - 0.02), DEPTH]},
                    "components": [
                        box(color),
                        {"type": "BoxCollider"},
                        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
                        {"type": "BreakObj"},
                    ],
                })
    return out


def prefab():
    return {
        "name": "BoostWall",
        "children": [
            {
                # What the crowd meets. Tagged as a trap, so the effects treat its fall like one.
                "name": "BoostWallBody",
                "tag": "Trap",
                "children": [
                    {"name": "Gfx", "children": intact_rows()},
                    {"name": "Breaker", "layer": 10, "components": [
                        {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 1, 0], "size": [4, 2, 1]}},
                        {"type": "DisbleOnTriggerBoost",
                         "fields": {"parentActive": "BoostWall/BoostWallBody", "eventOn": 300}},
                    ]},
                ],
            },
            {
                # Beside the body, so it keeps throwing and hiding bricks once the body is gone.
                "name": "Pieces",
                "components": [
                    {"type": "BreakManager", "fields": {
                        "parent": "BoostWall/BoostWallBody",
                        "gfx": "BoostWall/BoostWallBody/Gfx",
                        "extraPosForce": [0, -0.25, -0.1],
                        "rigidbodyMass": 0.01,
                    }},
                ],
                "children": pieces(),
            },
        ],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only check that the prefab is up to date")
    args = parser.parse_args()
    doc = prefab()
    text = NOTE + "\n" + json.dumps(doc, indent=1) + "\n"
    count = len(doc["children"][1]["children"])
    return write_or_check([(PREFAB, text, f"{count} bricks")], args.check)


if __name__ == "__main__":
    sys.exit(main())
