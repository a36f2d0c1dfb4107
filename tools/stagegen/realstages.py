#!/usr/bin/env python3
"""Writes the designed stages: a full road with the crowd, its managers and camera, and the level
objects placed along it (waiting allies, coins, traps, enemy groups with their gunners, weapons,
boosts, jump pads, walls only a boosted crowd breaks, and the arch or the enemy finale at the end).

    python3 tools/stagegen/realstages.py            # writes content/scenes/<id>.json for the catalog
    python3 tools/stagegen/realstages.py --check    # fails if a written stage differs

Then each stage's navigation mesh is baked beside it (content/scenes/<id>.navmesh, see
bake_navmeshes), or with --check checked against a fresh build.

Each stage is a recipe of set pieces laid out along the road: the first twelve are written out
below in order, each bringing one new thing; every other stage of the catalog is composed from
the set pieces by its own seeded generator. A recipe with boss_slot=True is a stage that becomes
a boss fight; until then it is a full stage of its own. Everything else, from the road's kerbs to
the physics layers, is the same recipe for every stage so they look like one game.
"""
import argparse
import json
import random
import re
import subprocess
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
# wall (only a crowd on the speed boost gets through), trap (extra = the trap's prefab) and
# enemies (extra = (fighters, of them armed)).
#
# Beats are laid out from set pieces. A piece is a function (z, side, rng, *args) -> (beats,
# metres used); side is -1 or 1, the half of the road it leans to.

def piece_recruits(z, side, rng, n=None):
    n = n if n is not None else rng.randint(4, 7)
    return [("allies", z, side * rng.choice([1.5, 2.5]), n), ("coins", z + 6, -side * 2.5, 4)], 18


def piece_coin_lanes(z, side, rng):
    return [("coins", z, -3.0, 5), ("coins", z, 3.0, 5)], 14


def piece_weapon(z, side, rng, kind=None):
    kind = kind or rng.choice(["Hammer", "Baseball_bat", "Shield"])
    return [("weapon", z, side * 3.0, kind), ("coins", z + 2, -side * 1.0, 4)], 14


def piece_boost_wall(z, side, rng):
    x = side * rng.choice([0.0, 1.5, 2.0])
    return [("speed", z, x, None), ("wall", z + 14, x, None), ("coins", z + 18, x, 5)], 27


def piece_jump(z, side, rng):
    x = side * rng.choice([0.0, 2.5])
    return [("jump", z, x, None), ("coins", z + 6, x, 4)], 18


def piece_shield(z, side, rng):
    return [("shield", z, side * 2.5, None), ("coins", z + 6, side * 2.5, 5)], 16


def piece_zigzag(z, side, rng, gap=12):
    # Two small groups on opposite sides close together: the crowd has to swing across.
    return [("allies", z, side * 2.5, 3), ("allies", z + gap, -side * 2.5, 3)], gap + 12


def piece_enemy_group(z, side, rng, n=None, armed=0):
    # A group of enemies standing in the crowd's way: each takes one ally with it, so it is always
    # smaller than the crowd that meets it. Armed ones stand at the back and shoot.
    n = n if n is not None else rng.randint(2, 4)
    return [("enemies", z, side * rng.choice([1.0, 2.0]), (n, armed))], 16


TRAPS = ["TrapBlade", "TrapDoor", "TrapCrusher", "TrapHammer", "TrapHopper", "TrapPlate"]


def piece_trap(z, side, rng, kind=None):
    # A trap working one half of the road and coins luring the crowd to the other: a crowd that
    # steers clear loses a straggler or two at most.
    kind = kind or rng.choice(TRAPS)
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
    "enemies": piece_enemy_group,
    "trap": piece_trap,
}


def stage(pieces, finale=None, boss_slot=False):
    """A stage's recipe: its set pieces in order (a name, or a name and its arguments), and how it
    ends: at the arch, or in the enemy finale of `finale` = (row, collumn). The road is as long as
    its pieces need. boss_slot marks a stage that becomes a boss fight; until then it is a full
    stage of its own."""
    return {"pieces": pieces, "finale": finale, "boss_slot": boss_slot}


# The ordered stages teach one thing at a time (each brings at most one the player has not met),
# then combine them on longer, denser roads.
ORDERED = {
    # Recruits: the crowd grows by running into waiting allies.
    "Stage1": stage([("recruits", 3), "coinLanes", ("recruits", 4), ("recruits", 5), "coinLanes",
                     ("recruits", 4)]),
    # A first trap, with recruits around it and coins luring the crowd away from it.
    "Stage2": stage([("recruits", 4), ("trap", "TrapBlade"), ("recruits", 5), "coinLanes",
                     ("trap", "TrapBlade"), ("recruits", 4)]),
    # A first enemy group: small, after a good haul of recruits.
    "Stage3": stage([("recruits", 5), ("recruits", 4), ("enemies", 2), ("recruits", 5), "coinLanes",
                     ("enemies", 3), ("recruits", 3)]),
    # A first finale: the grid out of the spaceship at the finish line.
    "Stage4": stage([("recruits", 5), "coinLanes", ("recruits", 5), ("recruits", 6), "coinLanes", ("recruits", 4),
                     "coinLanes"],
                    finale=(2, 2)),
    # Weapons on the road, among what the first four taught.
    "Stage5": stage([("recruits", 5), ("weapon", "Hammer"), ("trap", "TrapBlade"), ("recruits", 6),
                     ("enemies", 3), ("weapon", "Baseball_bat"), ("recruits", 5)],
                    finale=(2, 3), boss_slot=True),
    # Jump pads.
    "Stage6": stage([("recruits", 5), "jump", ("trap", "TrapBlade"), ("recruits", 5), "jump",
                     ("enemies", 3), ("recruits", 4)]),
    # The speed boost and the wall only a boosted crowd breaks.
    "Stage7": stage([("recruits", 5), "boostWall", ("recruits", 5), "coinLanes", "boostWall",
                     ("recruits", 4)]),
    # The sliding door.
    "Stage8": stage([("recruits", 6), ("trap", "TrapDoor"), ("recruits", 5), "jump", ("trap", "TrapDoor"),
                     ("enemies", 3), ("recruits", 4)]),
    # Armed enemies: gunners behind a few fighters.
    "Stage9": stage([("recruits", 6), ("recruits", 5), ("enemies", 3, 2), ("recruits", 5), ("trap", "TrapDoor"),
                     ("enemies", 4, 2), ("recruits", 4)]),
    "Stage10": stage([("recruits", 6), "boostWall", ("enemies", 3, 1), ("recruits", 6),
                      ("trap", "TrapBlade"), ("recruits", 5), "jump"],
                     finale=(2, 3), boss_slot=True),
    # The shield boost.
    "Stage11": stage([("recruits", 6), "shield", ("trap", "TrapDoor"), ("recruits", 5), ("weapon", "Shield"),
                      ("enemies", 3), "shield", ("recruits", 5)]),
    # The crusher.
    "Stage12": stage([("recruits", 6), ("trap", "TrapCrusher"), ("recruits", 5), ("weapon", "Baseball_bat"),
                      ("enemies", 4, 1), ("trap", "TrapCrusher"), ("recruits", 5)]),
}

# From here on the stages are composed: each draws its pieces from its own seeded generator,
# among what the player has met, and the ordered run still brings its last few traps in one at
# a time: the stage that brings one opens with it.
TRAP_FROM = {"TrapBlade": 1, "TrapDoor": 7, "TrapCrusher": 11, "TrapHammer": 12, "TrapHopper": 13,
             "TrapPlate": 15}
COMPOSED = {
    "Stage13": dict(finale=(2, 3)),
    "Stage14": dict(everything=True),
    "Stage15": dict(finale=(2, 4), boss_slot=True),
    "Stage16": dict(everything=True),
    "Stage17": dict(finale=(2, 4)),
    "Stage18": dict(everything=True),
    "Stage19": dict(),
    "Stage20": dict(finale=(2, 4), boss_slot=True),
    # The random pool.
    "Stage23": dict(finale=(2, 3)),
    "Stage25": dict(finale=(2, 4), boss_slot=True),
    "Stage28": dict(finale=(2, 4)),
    "Stage30": dict(finale=(2, 4), boss_slot=True),
    "Stage33": dict(finale=(2, 5)),
    "Stage35": dict(finale=(2, 4), boss_slot=True),
    "Stage38": dict(finale=(2, 5)),
}

# The pieces that test the crowd, besides the recruits that grow it; a stage with `everything`
# holds each kind at least once.
TESTS = ["trap", "enemies", "armed", "boostWall", "jump", "shield", "weapon"]


def composed_recipe(sid, index, everything=False, finale=None, boss_slot=False):
    rng = random.Random(sid)
    tests = TESTS + ["weapon"] if everything else list(TESTS)  # a second weapon to choose from
    rng.shuffle(tests)
    if not everything:
        tests = tests[: rng.randint(4, 5)]
    traps = [k for k in TRAPS if TRAP_FROM[k] <= index]
    newest = [k for k in TRAPS if TRAP_FROM[k] == index]
    if newest and "trap" in tests:
        tests.remove("trap")  # the new trap is this stage's trap
    pieces = [("recruits", 6)] + [("trap", k) for k in newest]
    for i, t in enumerate(tests):
        if t == "trap":
            pieces.append(("trap", rng.choice(traps)))
        elif t == "enemies":
            pieces.append(("enemies", rng.randint(3, 4 if index < 25 else 5)))
        elif t == "armed":
            pieces.append(("enemies", rng.randint(3, 5), rng.randint(1, 2 if index < 25 else 3)))
        else:
            pieces.append(t)
        # A few tests, then a haul of recruits to make up for them.
        if i % (3 if everything else 2) == 1 or i == len(tests) - 1:
            pieces.append(rng.choice([("recruits", rng.randint(5, 7)), ("zigzag", 12 if index < 25 else 9)]))
    return {"pieces": pieces, "finale": finale, "boss_slot": boss_slot, "tight": True}


def recipe(sid, index):
    if sid in ORDERED:
        return ORDERED[sid]
    return composed_recipe(sid, index, **COMPOSED.get(sid, {}))


def lay_out(sid, rec):
    """The recipe's pieces in order along the road, each leaning to the other half than the last,
    after a first group of recruits where the crowd starts. A recipe too long for its road, or an
    enemy group or finale the crowd could not outnumber, is the designer's error."""
    rng = random.Random(sid + "/layout")
    beats = [("allies", 16, 0.0, 4)]
    z, side = 30.0, rng.choice([-1, 1])
    crowd = 5 + 4  # the crowd a stage starts with and the group in front of it
    for p in rec["pieces"]:
        name, args = (p, ()) if isinstance(p, str) else (p[0], p[1:])
        placed, used = PIECES[name](z, side, rng, *args)
        for kind, _, _, extra in placed:
            if kind == "allies":
                crowd += extra
            elif kind == "enemies":
                if crowd < extra[0] + 4:
                    raise ValueError(f"{sid}: {extra[0]} enemies at {z:.0f} for a crowd of about {crowd}")
                crowd -= extra[0]
            elif kind == "trap":
                crowd -= 1  # a straggler at most
        beats += placed
        z += used + (rng.choice([0, 1]) if rec.get("tight") else rng.choice([2, 4, 6]))
        side = -side
    finale = rec["finale"]
    if finale and crowd < finale[0] * finale[1] + 4:
        raise ValueError(f"{sid}: a finale of {finale[0]} x {finale[1]} for a crowd of about {crowd}")
    # The end a little past the last piece. A finale's road is longer: the crowd stops at the
    # line, short of the end point past it, and the run should still read as nearly done there.
    return beats, max(180 if finale else 150, int(z + 8))


# How far past the finish line the finale's end point and spaceship stand.
FINALE_END_AFTER_LINE = 6.0
# Stages that end in a boss fight instead of the arch, with the boss recipe of each slot
# (bossstages.py builds the fight).
BOSSES = {"Stage10": "path", "Stage30": "path"}
FINALE_SPAWNER_AFTER_END = 7.0


def catalog_ids():
    text = (ROOT / "content" / "data" / "StagesAsset.json").read_text()
    doc = json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))
    return [s["id"] for s in doc["fields"]["list"]]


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
                            # The fallen lie on the road and pass through one another (and
                            # through their own units' capsules): cheap piles, no tangles.
                            {"a": "DeadBody", "b": "DeadBody"},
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
            # On GameCore: the road holds up what falls (bodies, bricks) and never the living.
            "layer": GAME_CORE,
            "transform": {"position": vec(0, -ROAD_THICKNESS / 2, mid), "scale": vec(ROAD_WIDTH, ROAD_THICKNESS, span)},
            "components": [
                renderer("box", PALETTE["road"][index % 3]),
                # The unit box scaled by the road: its top is the walkable surface at y = 0.
                {"type": "NavWalkable", "fields": {"walkable": True, "useBox": True}},
                {"type": "BoxCollider"},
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
            fighters, armed = extra
            for i, (sx, sz) in enumerate(GROUP_SEATS[:fighters]):
                prefab = "EnemyGunner" if i >= fighters - armed else "Enemy"
                group["children"].append(instance(prefab, f"{prefab}{i + 1}", (sx, 0, sz), rotation_y=180))
            out.append(group)
        elif kind == "trap":
            out.append(instance(extra, name(extra), (x, 0, z)))
        elif kind == "wall":
            out.append(instance("BoostWall", name("BoostWall"), (x, 0, z)))
        else:
            raise ValueError(f"unknown beat {kind!r}")
    return out


def stage_scene(sid, index):
    # A boss road of the finger's finishes (tap, slice) is laid out by its own module.
    boss = bossfinish.is_boss_stage(sid)
    if boss:
        recipe_ = bossfinish.recipe(sid, index)
        beats, length = recipe_["beats"], recipe_["length"]
    else:
        recipe_ = recipe(sid, index)
        beats, length = lay_out(sid, recipe_)
    # With its run-up and run-out the whole road stays within 300.
    if not 150 <= length <= 300 - ROAD_BEFORE_START - ROAD_AFTER_END:
        raise ValueError(f"{sid}: a road of {length} is outside 150..{300 - ROAD_BEFORE_START - ROAD_AFTER_END:.0f}")
    objects = settings(index) + road(index, length) + crowd() + [drag_markers()]
    objects.append({"name": "Level", "children": beat_objects(beats)})
    # A boss fight is the stage's end: its slot's finale waits for the road without a boss.
    finale = None if (boss or sid in BOSSES) else recipe_["finale"]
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
    missing = [sid for sid in list(ORDERED) + list(COMPOSED) if sid not in ids]
    if missing:
        print("designed stages missing from the catalog: " + ", ".join(missing), file=sys.stderr)
        return 1
    thin = [f"{m} in {n} stages" for m, n in mechanics_by_stage(ids).items() if n < 3]
    if thin:
        print("too rare to be learnt: " + ", ".join(thin), file=sys.stderr)
        return 1
    files = []
    for index, sid in enumerate(ids):
        if bossfinish.is_boss_stage(sid) or sid in BOSSES:
            note = "a boss fight"
        else:
            r_ = recipe(sid, index)
            beats, length = lay_out(sid, r_)
            note = f"{length} m road, {len(beats)} beats" + (", boss slot" if r_["boss_slot"] else "")
        files.append((SCENES / f"{sid}.json", render(sid, index), note))
    code = write_or_check(files, args.check)
    return code or bake_navmeshes(args.check)


def bake_navmeshes(check):
    """Each stage's navigation mesh is baked beside its scene by the game's own builder: navbake,
    a program of the C++ build, which loads every stage as the game does. Without it built the
    bakes are left as they are, and a stage load whose bake is stale builds its mesh."""
    for preset in ("release", "debug"):
        tool = ROOT / "build" / preset / "tools" / "navbake" / "navbake"
        if tool.exists():
            return subprocess.call([str(tool), "--content", str(ROOT / "content")] + (["--check"] if check else []))
    print("navbake is not built (cmake --build --preset debug --target navbake): the navigation meshes "
          "were not " + ("checked" if check else "baked"), file=sys.stderr)
    return 0


def mechanics_by_stage(ids):
    """How many stages hold each thing a player learns: every trap kind, enemy groups, armed
    enemies, the finale, the wall with its boost, coins, each boost, weapons and jump pads."""
    count = {m: 0 for m in TRAPS + ["enemies", "armed", "finale", "wall", "speed", "shield", "coins",
                                     "weapon", "jump"]}
    for index, sid in enumerate(ids):
        rec = recipe(sid, index)
        seen = {"finale"} if rec["finale"] else set()
        for kind, _, _, extra in lay_out(sid, rec)[0]:
            if kind == "trap":
                seen.add(extra)
            elif kind == "enemies":
                seen.add("armed" if extra[1] else "enemies")
            elif kind in count:
                seen.add(kind)
        for m in seen:
            count[m] += 1
    return count

if __name__ == "__main__":
    sys.exit(main())
