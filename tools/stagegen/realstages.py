#!/usr/bin/env python3
"""Writes the designed stages: a full road with the crowd, its managers and camera, and the level
objects placed along it (waiting allies, weapons, boosts, a jump pad, coins, a wall only a
boosted crowd breaks, the completion zone).

    python3 tools/stagegen/realstages.py            # writes content/scenes/<id>.json for the catalog
    python3 tools/stagegen/realstages.py --check    # fails if a written stage differs

Each stage is a list of beats (what stands where on the road): the first ones are written out by
hand below, every other stage of the catalog is composed from set pieces by its own seeded
generator. Everything else, from the road's kerbs to the physics layers, is the same recipe for
every stage so they look like one game.
"""
import argparse
import json
import random
import re
import sys

import bossfinish
from scenefiles import ROOT, SCENES, write_or_check
import bossstages

NOTE = "// A designed stage (tools/stagegen/realstages.py): edit the beats there, then run it."

ROAD_WIDTH = 12.0
ROAD_THICKNESS = 0.5
ROAD_BEFORE_START = 14.0  # road behind the crowd's start, under the camera
ROAD_AFTER_END = 16.0

# Physics layers. Pick-ups sit on Interact and only the crowd (Player) touches them.
PLAYER, ENEMY, INTERACT, DEAD, GAME_CORE = 8, 9, 10, 11, 12

# One palette for every stage; the road and grass change shade per stage.
PALETTE = {
    "road": ["#4a5068", "#4d4a66", "#45536a"],
    "grass": ["#8fd17f", "#9fd37a", "#84c99a"],
    "lane": "#dfe3ee",
    "kerbA": "#f4f4f4",
    "kerbB": "#ff5a5a",
    "fog": ["#9fd3f5", "#b5d8f7", "#a4dcef"],
}

# ---------------------------------------------------------------------------------------------
# The stages. A beat is (kind, z, x, extra): kinds are allies (a group of `extra` waiting allies),
# coins (a line of `extra` coins going forward), weapon (extra = the kind), speed, shield, jump,
# wall (only a crowd on the speed boost gets through), enemies (a group of `extra` enemies).
STAGES = {
    "Stage1": {
        "length": 160,
        "beats": [
            ("allies", 16, -2.5, 3),
            ("coins", 24, 2.5, 5),
            ("allies", 36, 2.5, 4),
            ("weapon", 46, -3.0, "Hammer"),
            ("coins", 48, 0.0, 4),
            ("speed", 58, 0.0, None),
            ("wall", 72, 0.0, None),
            ("coins", 76, 0.0, 5),
            ("allies", 92, -2.0, 5),
            ("jump", 102, 2.5, None),
            ("coins", 108, 2.5, 4),
            ("shield", 118, -2.5, None),
            ("allies", 128, 2.0, 3),
            ("weapon", 138, 0.0, "Shield"),
            ("coins", 140, -3.0, 5),
        ],
    },
    "Stage2": {
        "length": 210,
        "beats": [
            ("allies", 16, 2.5, 4),
            ("coins", 22, -2.5, 6),
            ("allies", 34, -2.5, 4),
            ("jump", 46, 0.0, None),
            ("coins", 52, 0.0, 4),
            ("weapon", 62, 3.0, "Baseball_bat"),
            ("allies", 70, -2.0, 5),
            ("speed", 84, -2.0, None),
            ("wall", 98, -1.5, None),
            ("coins", 102, -1.5, 5),
            ("allies", 116, 2.5, 6),
            ("shield", 128, 0.0, None),
            ("coins", 134, 3.0, 6),
            ("allies", 148, -2.5, 4),
            ("speed", 160, 2.5, None),
            ("wall", 174, 2.0, None),
            ("coins", 178, 2.0, 5),
            ("weapon", 190, -3.0, "Hammer"),
        ],
    },
    "Stage3": {
        "length": 260,
        "beats": [
            ("allies", 16, 0.0, 5),
            ("coins", 26, -3.0, 6),
            ("coins", 26, 3.0, 6),
            ("allies", 42, 2.5, 4),
            ("weapon", 52, -2.5, "Shield"),
            ("jump", 62, -2.5, None),
            ("coins", 68, -2.5, 4),
            ("allies", 80, 2.0, 6),
            ("speed", 94, 0.0, None),
            ("wall", 108, 0.0, None),
            ("coins", 112, 0.0, 6),
            ("allies", 128, -2.5, 5),
            ("shield", 140, 2.5, None),
            ("coins", 146, 2.5, 5),
            ("allies", 160, 2.0, 4),
            ("jump", 172, 0.0, None),
            ("coins", 178, 0.0, 4),
            ("weapon", 188, 3.0, "Baseball_bat"),
            ("speed", 200, -2.0, None),
            ("wall", 214, -2.0, None),
            ("coins", 218, -2.0, 5),
            ("allies", 230, 0.0, 6),
            ("coins", 240, 3.0, 5),
        ],
    },
}


# ---------------------------------------------------------------------------------------------
# The rest of the catalog is composed from set pieces, so every stage is a real road with a crowd
# and an end. Each stage draws its pieces from its own seeded generator (same id, same stage), and
# later stages get longer roads, more pieces and tighter spacing; the pool of random stages at the
# end of the catalog mixes everything.
#
# A piece is a function (z, side) -> (beats, metres used); side is -1 or 1, the half of the road it
# leans to.

def piece_recruits(z, side, rng, level):
    n = rng.randint(3, 6 if level < 10 else 8)
    return [("allies", z, side * rng.choice([1.5, 2.5]), n), ("coins", z + 6, -side * 2.5, 4)], 18


def piece_coin_lanes(z, side, rng, level):
    return [("coins", z, -3.0, 5), ("coins", z, 3.0, 5)], 14


def piece_weapon(z, side, rng, level):
    kind = rng.choice(["Hammer", "Baseball_bat", "Shield"])
    return [("weapon", z, side * 3.0, kind), ("coins", z + 2, -side * 1.0, 4)], 14


def piece_boost_wall(z, side, rng, level):
    x = side * rng.choice([0.0, 1.5, 2.0])
    return [("speed", z, x, None), ("wall", z + 14, x, None), ("coins", z + 18, x, 5)], 30


def piece_jump(z, side, rng, level):
    x = side * rng.choice([0.0, 2.5])
    return [("jump", z, x, None), ("coins", z + 6, x, 4)], 18


def piece_shield(z, side, rng, level):
    return [("shield", z, side * 2.5, None), ("coins", z + 6, side * 2.5, 5)], 16


def piece_zigzag(z, side, rng, level):
    # Two small groups on opposite sides close together: the crowd has to swing across.
    gap = 12 if level < 12 else 9
    return [("allies", z, side * 2.5, 3), ("allies", z + gap, -side * 2.5, 3)], gap + 12


def piece_enemy_group(z, side, rng, level, recruits_before=4):
    # A small group of enemies standing in the crowd's way: each takes one ally with it, so it is
    # always smaller than the recruits just before it.
    n = max(1, min(rng.randint(2, 3), recruits_before - 1))
    return [("enemies", z, side * rng.choice([1.5, 2.5]), n)], 16


def piece_traps(z, side, rng, level):
    # A trap working one half of the road and coins luring the crowd to the other: a crowd that
    # steers clear loses a straggler or two at most.
    kinds = ["TrapBlade", "TrapDoor", "TrapCrusher"]
    if level >= 9:
        kinds += ["TrapHammer", "TrapHopper", "TrapPlate"]
    kind = rng.choice(kinds)
    x = side * (3.0 if kind == "TrapHammer" else 2.6)  # the hammer's swing reaches furthest in
    return [("trap", z, x, kind), ("coins", z - 2, -side * 2.5, 4)], 16


PIECES = {
    "recruits": piece_recruits,
    "coinLanes": piece_coin_lanes,
    "weapon": piece_weapon,
    "boostWall": piece_boost_wall,
    "jump": piece_jump,
    "shield": piece_shield,
    "zigzag": piece_zigzag,
    "enemyGroup": piece_enemy_group,
    "traps": piece_traps,
}

# What a stage may draw from, by its place in the catalog: a new piece every few stages, then all.
UNLOCKS = [(0, ["recruits", "coinLanes", "weapon"]), (5, ["jump", "traps"]), (7, ["boostWall"]),
           (9, ["shield"]), (11, ["zigzag"]), (19, ["enemyGroup"])]


def composed_recipe(sid, index):
    rng = random.Random(sid)
    kinds = [k for at, ks in UNLOCKS if index >= at for k in ks]
    grow = [k for k in ("recruits", "zigzag") if k in kinds]
    other = [k for k in kinds if k not in grow]
    length = min(270, 170 + 5 * index)
    beats = [("allies", 16, 0.0, 4)]
    z, side, last = 30.0, rng.choice([-1, 1]), None
    recruits_before = 4  # the starting group's
    # The crowd grows and is tested in turn: a piece that adds recruits, then one of the others,
    # never the same other piece twice running. The newest piece of the stage comes first.
    newest = kinds[-1]
    plan = [newest]
    turn = 0 if newest in grow else 1
    while z < length - 30:
        if plan:
            kind = plan.pop()
        elif turn % 2 == 0:
            kind = rng.choice(grow)
        else:
            kind = rng.choice([k for k in other if k != last] or other)
        if kind == "enemyGroup":
            placed, used = piece_enemy_group(z, side, rng, index, recruits_before)
        else:
            placed, used = PIECES[kind](z, side, rng, index)
        if z + used > length - 10:
            break
        beats += placed
        if kind in grow:
            recruits_before = min(n for k, _, _, n in placed if k == "allies")
        z += used + rng.choice([0, 2, 4])
        side, turn = -side, turn + 1
        if kind in other:
            last = kind
    return {"length": length, "beats": beats}


# Stages that end in the enemy finale instead of the arch: a finish line, the end point a few
# metres past it, and the spaceship at the end of the road letting out a grid of `row` lines of
# `collumn` enemies. The grid stays smaller than the crowd a player brings there, since every
# enemy takes one ally with it and the last one standing wins the stage.
FINALES = {"Stage12": (2, 3), "Stage17": (2, 3), "Stage22": (2, 3)}
FINALE_END_AFTER_LINE = 6.0
# Stages that end in a boss fight instead of the arch, with the boss recipe of each slot
# (bossstages.py builds the fight).
BOSSES = {"Stage5": "sway", "Stage10": "path", "Stage24": "sway"}
FINALE_SPAWNER_AFTER_END = 7.0


def catalog_ids():
    text = (ROOT / "content" / "data" / "StagesAsset.json").read_text()
    doc = json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))
    return [s["id"] for s in doc["fields"]["list"]]


def recipe(sid, index):
    if sid in STAGES:
        return STAGES[sid]
    if bossfinish.is_boss_stage(sid):
        return bossfinish.recipe(sid, index)
    return composed_recipe(sid, index)


# Seats of a waiting group: a small wedge pointing at the crowd.
GROUP_SEATS = [(0, 0), (-1.2, 1.2), (1.2, 1.2), (0, 2.4), (-2.4, 2.4), (2.4, 2.4), (-1.2, 3.6), (1.2, 3.6)]


def r(v):
    return round(float(v), 3)


def vec(*v):
    return [r(x) for x in v]


def renderer(mesh, color, material="builtin/lit", shadow=False):
    fields = {"mesh": mesh, "material": material, "color": color}
    if shadow:
        fields["blobShadow"] = True
    return {"type": "MeshRenderer", "fields": fields}


def instance(prefab, name, pos, rotation_y=0.0, components=None):
    o = {"prefab": f"prefabs/{prefab}.json", "name": name, "transform": {"position": vec(*pos)}}
    if rotation_y:
        o["transform"]["rotation"] = vec(0, rotation_y, 0)
    if components:
        o["components"] = components
    return o


def settings(index):
    return [
        {
            "name": "Look",
            "components": [
                {
                    "type": "SceneRenderSettings",
                    "fields": {
                        "ambientLight": "#8c8ca0",
                        "fog": True,
                        "fogColor": PALETTE["fog"][index % 3],
                        "fogStartDistance": 45,
                        "fogEndDistance": 120,
                    },
                }
            ],
        },
        {
            "name": "Physics",
            "components": [
                {
                    "type": "ScenePhysicsSettings",
                    "fields": {
                        "layers": [
                            {"layer": PLAYER, "name": "Player"},
                            {"layer": ENEMY, "name": "Enemy"},
                            {"layer": INTERACT, "name": "Interact"},
                            {"layer": DEAD, "name": "DeadBody"},
                            {"layer": GAME_CORE, "name": "GameCore"},
                        ],
                        # Allies are snapped to their seats, never pushed about by each other;
                        # pick-ups and the enemies' zones feel nothing but the crowd.
                        "ignore": [
                            {"a": "Player", "b": "Player"},
                            {"a": "Interact", "b": "Interact"},
                            {"a": "Interact", "b": "Default"},
                            {"a": "Interact", "b": "Enemy"},
                            {"a": "Interact", "b": "DeadBody"},
                            {"a": "DeadBody", "b": "Player"},
                            {"a": "DeadBody", "b": "Enemy"},
                            # Loose bricks at rest, or flying on DeadBody, never block the crowd.
                            {"a": "GameCore", "b": "Player"},
                            {"a": "GameCore", "b": "Enemy"},
                            {"a": "GameCore", "b": "Interact"},
                        ],
                    },
                }
            ],
        },
    ]


def road(index, length):
    start, end = -ROAD_BEFORE_START, length + ROAD_AFTER_END
    mid, span = (start + end) / 2, end - start
    kerbs = []
    z = start
    n = 0
    while z < end:
        color = PALETTE["kerbA"] if n % 2 == 0 else PALETTE["kerbB"]
        for side in (-1, 1):
            kerbs.append(
                {
                    "name": f"Kerb{'L' if side < 0 else 'R'}{n}",
                    "transform": {
                        "position": vec(side * (ROAD_WIDTH / 2 + 0.3), 0.1, z + 1.5),
                        "scale": vec(0.6, 0.2, 3),
                    },
                    "components": [renderer("box", color)],
                }
            )
        z += 3
        n += 1
    lanes = []
    for i, z in enumerate(range(int(start) + 4, int(end) - 2, 8)):
        for lane_x in (-ROAD_WIDTH / 6, ROAD_WIDTH / 6):
            lanes.append(
                {
                    "name": f"Lane{'L' if lane_x < 0 else 'R'}{i}",
                    "transform": {"position": vec(lane_x, 0.01, z), "scale": vec(0.2, 0.02, 3)},
                    "components": [renderer("box", PALETTE["lane"], "builtin/unlit")],
                }
            )
    return [
        {
            "name": "Ground",
            "transform": {"position": vec(0, -0.6, mid), "scale": vec(9, 1, span / 10 + 6)},
            "components": [renderer("plane", PALETTE["grass"][index % 3])],
        },
        {
            "name": "Road",
            "transform": {"position": vec(0, -ROAD_THICKNESS / 2, mid), "scale": vec(ROAD_WIDTH, ROAD_THICKNESS, span)},
            "components": [
                renderer("box", PALETTE["road"][index % 3]),
                # The unit box scaled by the road: its top is the walkable surface at y = 0.
                {"type": "NavWalkable", "fields": {"walkable": True, "useBox": True}},
            ],
        },
        {"name": "Kerbs", "children": kerbs},
        {"name": "Lanes", "children": lanes},
    ]


def crowd():
    """The player's crowd and the managers that steer it, and the camera riding behind it."""
    return [
        {
            "name": "Crowd",
            "components": [
                {
                    "type": "AlliesManager",
                    "fields": {
                        "agentsContainer": "Crowd/AgentsContainer",
                        "alliesContainer": "Crowd/AlliesContainer",
                        "minDragX": -4.0,
                        "maxDragX": 4.0,
                        "agentPointPrefab": "prefabs/AgentPoint",
                        "allyPrefab": "prefabs/Ally",
                        "speed": 7.0,
                        "teamAtStart": 5,
                        "enemyLayer": 1 << ENEMY,
                        "efxSpeedUp": "Crowd/AgentsContainer/EfxSpeedUp",
                    },
                }
            ],
            "children": [
                {
                    "name": "AgentsContainer",
                    "children": [
                        {
                            "name": "EfxSpeedUp",
                            "transform": {"position": vec(0, 0.3, -1.5)},
                            "components": [
                                {
                                    "type": "ParticleSystem",
                                    "fields": {
                                        "loop": True,
                                        "playOnAwake": False,
                                        "maxParticles": 120,
                                        "startLifetime": {"min": 0.3, "max": 0.6},
                                        "startSpeed": {"min": 2, "max": 4},
                                        "startSize": {"min": 0.15, "max": 0.3},
                                        "startColor": "#ffcc1f",
                                        "endColor": "#ff7a1a00",
                                        "colorOverLifetime": True,
                                        "rateOverTime": 60,
                                        "shape": "Cone",
                                        "shapeRadius": 1.5,
                                        "shapeAngle": 20,
                                    },
                                }
                            ],
                        }
                    ],
                },
                {"name": "AlliesContainer"},
            ],
        },
        {
            "name": "CrowdManagers",
            "components": [
                {"type": "HoldAndDragManager", "fields": {"dragDelta": 60}},
                {
                    "type": "InputManager",
                    "fields": {
                        "dragAnchorImg": "DragMarkers/Anchor",
                        "dragPointImg": "DragMarkers/Point",
                        # The markers are drawn on a screen canvas: they follow the finger's
                        # pixel, and the point strays at most this many pixels from the anchor.
                        "ScreenDepth": {"conversion": "ScreenPixels"},
                        "dragDistance": 110,
                    },
                },
                {
                    "type": "BuffManager",
                    "fields": {
                        "buffes": [
                            {"eventOn": 300, "totalTime": 4},
                            {"eventOn": 301, "totalTime": 5},
                        ]
                    },
                },
                {"type": "CameraManager"},
            ],
        },
        {
            "name": "CameraMover",
            "transform": {"position": vec(0, 9, -9)},
            "components": [
                {
                    "type": "PositionConstraint",
                    "fields": {
                        "sources": [{"sourceTransform": "Crowd/AgentsContainer", "weight": 1}],
                        "translationOffset": vec(0, 9, -9),
                        "weight": 0.2,
                        "freezeX": True,
                    },
                }
            ],
            "children": [
                {
                    "name": "StageCamera",
                    "transform": {"rotation": vec(35, 0, 0)},
                    # Drawn after the start-up scene's camera, so the stage is seen from the crowd.
                    "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "depth": 1}}],
                }
            ],
        },
    ]


def drag_markers():
    """The drag marker: a ring where the finger went down and a dot that follows it. They wait
    below the screen's bottom edge until a finger is held, and draw under the start-up scene's
    screens (a lower sorting order), so a menu always covers them."""

    def marker(name, size, alpha):
        return {
            "name": name,
            "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                                                     "anchoredPosition": [0, -300], "sizeDelta": [size, size]}},
                {"type": "Image", "fields": {"sprite": "builtin/circle", "type": "Simple",
                                             "color": f"#ffffff{round(alpha * 255):02x}", "raycastTarget": False}},
            ],
        }

    return {
        "name": "DragMarkers",
        "layer": "UI",
        "components": [
            {"type": "RectTransform"},
            {"type": "Canvas", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0,
                                          "sortingOrder": -1}},
        ],
        "children": [marker("Anchor", 190, 0.35), marker("Point", 96, 0.85)],
    }


def enemies(length, finale=None):
    """The stage's opposition: its manager keeps the end of the road, which the crowd walks to and
    measures its run by, and plays the enemy finale on the stages that end in one."""
    fields = {
        "enemyPrefab": "prefabs/Enemy",
        "endPoint": "Enemies/EndPoint",
        "row": 2,
        "collumn": 5,
        "playerLayer": 1 << PLAYER,
    }
    end = length
    children = []
    if finale:
        end = length + FINALE_END_AFTER_LINE
        fields["row"], fields["collumn"] = finale
        fields["spawnPoint"] = "Enemies/Spawner"
        # Its ramp faces the crowd coming up the road.
        children.append(instance("Spawner", "Spawner", (0, 0, end + FINALE_SPAWNER_AFTER_END)))
    children.insert(0, {"name": "EndPoint", "transform": {"position": vec(0, 0, end)}})
    return {
        "name": "Enemies",
        "components": [{"type": "EnemiesManager", "fields": fields}],
        "children": children,
    }


def effects():
    """The stage's effect manager: the floating count over each group of recruits, the bursts
    where a coin is taken or a wall breaks, the boss's reveal, impacts and hammer strikes, and
    the gold each coin pays into the run."""
    return {
        "name": "Effects",
        "components": [
            {
                "type": "EffectManager",
                "fields": {
                    "teamUpInterval": 0.2,
                    "playerTag": "Ally",
                    "enemyTag": "Enemy",
                    "trapTag": "Trap",
                    "coinTag": "Coin",
                    "moneyEfxPrefab": "prefabs/EfxMoney",
                    "deathTrapEfxPrefab": "prefabs/EfxTrap",
                    "coinEfxPrefab": "prefabs/EfxCoin",
                    "efxConfetti": "Effects/Confetti",
                    "efxFirework": "Effects/Firework",
                    "efxVisibleBoss2": "prefabs/EfxVisibleBoss2",
                    "efxAttackBoss2": "prefabs/EfxAttackBoss2",
                    "efxHammer": "prefabs/EfxHammer",
                },
            }
        ],
        # The win's celebration: hidden on the road, shown over the end of the road at the win.
        "children": [celebration("EfxConfetti", "Confetti"), celebration("EfxFirework", "Firework")],
    }


def celebration(prefab, name):
    o = instance(prefab, name, (0, 0, 0))
    o["active"] = False
    return o


def beat_objects(beats):
    counts = {}

    def name(kind):
        counts[kind] = counts.get(kind, 0) + 1
        return f"{kind}{counts[kind]}"

    out = []
    for kind, z, x, extra in beats:
        if kind == "allies":
            group = {"name": name("Allies"), "transform": {"position": vec(x, 0, z)}, "children": []}
            for i, (sx, sz) in enumerate(GROUP_SEATS[:extra]):
                group["children"].append(instance("AllyPickUp", f"AllyPickUp{i + 1}", (sx, 0, sz)))
            out.append(group)
        elif kind == "coins":
            line = {"name": name("Coins"), "transform": {"position": vec(x, 0, z)}, "children": []}
            for i in range(extra):
                line["children"].append(instance("Coin", f"Coin{i + 1}", (0, 0, i * 1.8)))
            out.append(line)
        elif kind == "weapon":
            out.append(
                instance(
                    "Weapon",
                    name(f"Weapon{extra}"),
                    (x, 0, z),
                    components=[{"type": "InteractWeapon", "fields": {"weapon": extra}}],
                )
            )
        elif kind == "speed":
            out.append(instance("BoostSpeed", name("BoostSpeed"), (x, 0, z)))
        elif kind == "shield":
            out.append(instance("BoostShield", name("BoostShield"), (x, 0, z)))
        elif kind == "jump":
            out.append(instance("JumpPad", name("JumpPad"), (x, 0, z)))
        elif kind == "enemies":
            # A wedge facing the crowd, its point towards it.
            group = {
                "name": name("EnemyGroup"),
                "transform": {"position": vec(x, 0, z)},
                "components": [{"type": "GroupEnermyAttack"}],
                "children": [],
            }
            for i, (sx, sz) in enumerate(GROUP_SEATS[:extra]):
                group["children"].append(instance("Enemy", f"Enemy{i + 1}", (sx, 0, sz), rotation_y=180))
            out.append(group)
        elif kind == "trap":
            out.append(instance(extra, name(extra), (x, 0, z)))
        elif kind == "wall":
            out.append(instance("BoostWall", name("BoostWall"), (x, 0, z)))
        else:
            raise ValueError(f"unknown beat {kind!r}")
    return out


def stage_scene(sid, index):
    recipe_ = recipe(sid, index)
    length = recipe_["length"]
    if not 150 <= length <= 300:
        raise ValueError(f"{sid}: a road of {length} is outside 150..300")
    objects = settings(index) + road(index, length) + crowd() + [drag_markers()]
    objects.append({"name": "Level", "children": beat_objects(recipe_["beats"])})
    finale = FINALES.get(sid)
    boss = bossfinish.is_boss_stage(sid)
    objects.append(enemies(bossfinish.end_point(recipe_) if boss else length, finale))
    objects.append(effects())
    if boss:
        objects += bossfinish.objects(sid, recipe_)
        bossfinish.physics(objects)
    elif finale:
        objects.append(instance("FinishZone", "Finish", (0, 0, length)))
    else:
        objects.append(instance("CompleteZone", "Complete", (0, 0, length)))
    if sid in BOSSES:
        return bossstages.boss_road({"objects": objects}, BOSSES[sid], length, sid)
    return {"objects": objects}


def render(sid, index):
    return NOTE + "\n" + json.dumps(stage_scene(sid, index), indent=1) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only check that the stages are up to date")
    args = parser.parse_args()
    ids = catalog_ids()
    missing = [sid for sid in STAGES if sid not in ids]
    if missing:
        print("designed stages missing from the catalog: " + ", ".join(missing), file=sys.stderr)
        return 1
    files = []
    for index, sid in enumerate(ids):
        r_ = recipe(sid, index)
        files.append((SCENES / f"{sid}.json", render(sid, index),
                      f"{r_['length']} m road, {len(r_['beats'])} beats"))
    return write_or_check(files, args.check)

if __name__ == "__main__":
    sys.exit(main())
