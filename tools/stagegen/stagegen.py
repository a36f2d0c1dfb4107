#!/usr/bin/env python3
"""Writes a placeholder scene for every stage of the stage catalog.

Each scene is a road on the ground (a long box whose top is at y = 0, centred on x = 0, running
toward +z), the crowd's start point near its beginning and the completion zone at its end. Level
designers and the gameplay code replace the markers with real level objects later; the play flow
only needs a scene of the stage's id to load.

    python3 tools/stagegen/stagegen.py            # writes content/scenes/<id>.json
    python3 tools/stagegen/stagegen.py --check    # fails if any scene is missing or differs

Stages whose scene file already holds more than a placeholder (no "generated" note in its first
line) are left alone, so a designed stage is never overwritten.
"""
import argparse
import json
import re
import sys
from scenefiles import ROOT, SCENES, write_or_check

CATALOG = ROOT / "content" / "data" / "StagesAsset.json"
NOTE = "// A generated placeholder stage (tools/stagegen/stagegen.py): road, start and completion zone."

ROAD_WIDTH = 10.0
ROAD_THICKNESS = 0.5
MIN_LENGTH = 150.0
MAX_LENGTH = 300.0

# Road colours, cycled so neighbouring stages look apart; the ground matches each.
ROADS = ["#565d7a", "#5b5f6e", "#4f5a72", "#605a6e", "#526270"]
GROUNDS = ["#8fd17f", "#a3c96e", "#7fc6a4", "#c8b77a", "#9cc4d8"]


def strip_comments(text):
    return re.sub(r"^\s*//.*$", "", text, flags=re.M)


def stage_ids():
    doc = json.loads(strip_comments(CATALOG.read_text()))
    return [s["id"] for s in doc["fields"]["list"]]


def road_length(index):
    # Longer stages as the player goes on, within the designed range.
    return min(MAX_LENGTH, MIN_LENGTH + 6.0 * index)


def renderer(mesh, color, material="builtin/lit"):
    return {"type": "MeshRenderer", "fields": {"mesh": mesh, "material": material, "color": color}}


def marker(role):
    return {"type": "StageMarker", "fields": {"role": role}}


def stage_scene(index):
    length = road_length(index)
    road = ROADS[index % len(ROADS)]
    ground = GROUNDS[index % len(GROUNDS)]
    objects = [
        {
            "name": "Look",
            "components": [
                {
                    "type": "SceneRenderSettings",
                    "fields": {
                        "ambientLight": "#8c8ca0",
                        "fog": True,
                        "fogColor": "#9fd3f5",
                        "fogStartDistance": 40,
                        "fogEndDistance": 110,
                    },
                }
            ],
        },
        {
            "name": "Ground",
            "transform": {"position": [0, -0.6, length / 2], "scale": [8, 1, length / 10 + 4]},
            "components": [renderer("plane", ground)],
        },
        {
            "name": "Road",
            "transform": {
                "position": [0, -ROAD_THICKNESS / 2, length / 2],
                "scale": [ROAD_WIDTH, ROAD_THICKNESS, length],
            },
            "components": [renderer("box", road)],
        },
        {"name": "StartPoint", "transform": {"position": [0, 0, 5]}, "components": [marker("Start")]},
        {
            "name": "Complete",
            "transform": {"position": [0, 0, length - 5]},
            "components": [marker("Complete")],
            "children": [
                {
                    "name": "FinishLine",
                    "transform": {"position": [0, 0.02, 0], "scale": [ROAD_WIDTH, 0.04, 1.5]},
                    "components": [renderer("box", "#f4f4f4", "builtin/unlit")],
                }
            ],
        },
    ]
    return {"objects": objects}


def render(index):
    return NOTE + "\n" + json.dumps(stage_scene(index), indent=1) + "\n"


def is_placeholder(path):
    if not path.exists():
        return True
    with path.open() as f:
        return f.readline().strip() == NOTE


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only check that the scenes are up to date")
    args = parser.parse_args()
    return write_or_check(
        ((SCENES / f"{sid}.json", render(index), f"{road_length(index):.0f} m road")
         for index, sid in enumerate(stage_ids()) if is_placeholder(SCENES / f"{sid}.json")),
        args.check)

if __name__ == "__main__":
    sys.exit(main())
