"""Turns a designed road into a boss road: the boss and its manager, the attack points it smashes
on the way, the finishing weapon at the end instead of the arch, the end point past the boss and
the boss music. realstages.py names the slots (a boss recipe per stage) and calls boss_road on the
scene it has composed; everything about the fight itself is decided here.

Recipes:
    sway  the swaying boss: it keeps a stride ahead of the crowd and sways across the road
    path  the path-walking boss: it strides a winding path down the road while the player drags
"""
import random

# The crowd meets a point's warning zone 20 m before its marker and the strike zone 8 m before
# it (the prefab's layout): at the crowd's 7 m/s the smash lands about as the crowd's front gets
# to the marker. Points stand at these shares of the road.
POINT_SHARES = (0.42, 0.6, 0.78)
MARKER_X = 3.0  # the marker covers one half of the road; the other half is safe
WEAPON_BEFORE_END = 12.0  # the finishing weapon, this far before the end of the road
END_AFTER_WEAPON = 10.0  # the crowd's walk after the win ends just short of the fallen boss
DROPPED_BEATS = ("Trap", "EnemyGroup", "BoostWall", "BoostSpeed")  # the boss is the danger here

PATH_STEP_Z = 6.0  # the path-walking boss's zigzag: metres down the road per swing
PATH_HALF_WIDTH = 4.0  # and how far to each side it swings

RECIPES = ("sway", "path")


def r(v):
    return round(float(v), 3)


def vec(*v):
    return [r(x) for x in v]


def _find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
    raise KeyError(name)


def attack_points(length, rng):
    side = rng.choice([-1, 1])
    points = []
    for i, share in enumerate(POINT_SHARES):
        z = round(length * share)
        points.append(
            {
                "prefab": "prefabs/AttackPoint.json",
                "name": f"AttackPoint{i + 1}",
                "transform": {"position": vec(0, 0, z)},
                "overrides": [{"path": "PointAttack", "transform": {"position": vec(side * MARKER_X, 0, 0)}}],
            }
        )
        side = -side
    return points


def sway_boss():
    return {"prefab": "prefabs/BossSway.json", "name": "Boss", "transform": {"position": vec(0, 0, 0)}}, {
        "boss": "Bosses/Boss"
    }


# Physics layers of the slicing finish: the stand-in body's parts and the halves cut from them.
SLICEABLE, HULLS = 18, 19


def slicing_rig(fields):
    """The slicing finish on a boss manager: the blade component beside the manager (which is what
    makes the finish the slicing one), the stand-in body to swap in, the blade's cutting plane and
    the swipe tracker. Returns the manager's components and the children to add."""
    fields = dict(fields, prBoss1Swipe="prefabs/Boss1Swipe")
    components = [
        {"type": "BossesManager", "fields": fields},
        {
            "type": "BladeModeScript",
            "fields": {"totalSwipte": 7, "sliceForce": 200, "sliceDelay": 0.2, "cutObject": "Bosses/Blade",
                       "cutPlane": "Bosses/Blade/CutPlane", "crossMaterial": "prefabs/materials/CutFace",
                       "layerMask": (1 << SLICEABLE) | (1 << HULLS)},
        },
    ]
    # The search box: a thin slab around the cutting plane, reaching 6 units along the stroke
    # either side of a point 3 units down it, and 14 units deep, from the finger's world point
    # (10 units in front of the camera) through the body standing beyond it.
    blade = {
        "name": "Blade",
        "children": [{"name": "CutPlane", "transform": {"position": vec(3, 0, 0), "scale": vec(6, 1, 14)}}],
    }
    # The swipe tracker, seeing through the stage's camera (the one that closes in on the boss).
    tracker = {
        "prefab": "prefabs/SwipeSlicer.json",
        "name": "SwipeSlicer",
        "components": [{"type": "SlicerManager", "fields": {"touchCamera": "CameraMover/StageCamera"}}],
    }
    return components, [blade, tracker]


def hull_floor(weapon_z):
    """The road has no collider the halves feel: they land on this slab and lie there."""
    return {
        "name": "HullFloor",
        "layer": HULLS,
        "transform": {"position": vec(0, -0.5, weapon_z + 20)},
        "components": [{"type": "BoxCollider", "fields": {"size": vec(14, 1, 60)}}],
    }


def slicing_physics(objects):
    """The slicing finish's two layers in the stage's physics settings: the body's parts, which
    nothing but the blade looks for, and the cut halves, which fall and touch only each other
    and their floor."""
    for o in objects:
        if o.get("name") != "Physics":
            continue
        fields = o["components"][0]["fields"]
        fields["layers"] += [{"layer": SLICEABLE, "name": "Sliceable"}, {"layer": HULLS, "name": "SlicedHull"}]
        for layer in ("Sliceable", "SlicedHull"):
            for other in ("Default", "Player", "Enemy", "Interact", "DeadBody", "GameCore"):
                fields["ignore"].append({"a": layer, "b": other})
        # A half flies out through the parts still standing instead of sticking in them.
        fields["ignore"].append({"a": "Sliceable", "b": "SlicedHull"})


def path_boss(length, rng):
    """The boss strides from a little ahead of the crowd to just past the finishing weapon,
    swinging from one side of the road to the other: its guide walks 12 m/s along the path, and
    crossing 8 m of road for every 6 m down it keeps it about level with the crowd's 7 m/s."""
    start = 16.0  # a stride ahead of the crowd, below the top of the screen
    end = length - WEAPON_BEFORE_END + 16.0
    points, z, side = [], start, rng.choice([-1, 1])
    while z < end - 1e-6:
        z = min(z + PATH_STEP_Z, end)
        x = 0.0 if z >= end else side * PATH_HALF_WIDTH
        points.append({"name": f"P{len(points) + 1}", "transform": {"position": vec(x, 0, z)}})
        side = -side
    boss = {
        "prefab": "prefabs/BossPath.json",
        "name": "Boss",
        "transform": {"position": vec(0, 0, start)},
        "components": [
            {
                "type": "BossBehavior",
                "fields": {
                    "agentTarget": "Bosses/BossGuide",
                    "movementPoints": [f"Bosses/BossPath/{p['name']}" for p in points],
                },
            }
        ],
    }
    extra = [
        {"name": "BossGuide", "transform": {"position": vec(0, 0, start)}},
        {"name": "BossPath", "children": points},
    ]
    return boss, {"bossBehavior": "Bosses/Boss"}, extra


def boss_road(scene, recipe, length, sid):
    if recipe not in RECIPES:
        raise ValueError(f"{sid}: no boss recipe {recipe!r} (have {', '.join(RECIPES)})")
    rng = random.Random(sid + "/boss")
    objects = scene["objects"]
    # No arch: the road ends in the fight.
    objects[:] = [o for o in objects if o.get("name") != "Complete"]
    level = _find(objects, "Level")
    level["children"] = [c for c in level["children"] if not c["name"].startswith(DROPPED_BEATS)]
    weapon_z = length - WEAPON_BEFORE_END
    level["children"] = [c for c in level["children"] if c["transform"]["position"][2] < weapon_z - 10]
    for child in _find(objects, "Enemies")["children"]:
        if child["name"] == "EndPoint":
            child["transform"]["position"] = vec(0, 0, weapon_z + END_AFTER_WEAPON)

    if recipe == "sway":
        boss, fields = sway_boss()
        extra = []
    else:
        boss, fields, extra = path_boss(length, rng)
    fields["tfFollow"] = "BossFollow"
    if recipe == "path":
        # The path boss is finished by the swipes its glass blade promises.
        components, rig = slicing_rig(fields)
        objects.append({"name": "Bosses", "components": components, "children": [boss] + extra + rig})
        objects.append(hull_floor(weapon_z))
        slicing_physics(objects)
    else:
        objects.append(
            {
                "name": "Bosses",
                "components": [{"type": "BossesManager", "fields": fields}],
                "children": [boss] + extra,
            }
        )
    # Goes with the crowd once the fight starts; the boss keeps pace with it.
    objects.append({"name": "BossFollow", "transform": {"position": vec(0, 0, 0)}})
    objects.append({"name": "AttackPoints", "children": attack_points(length, rng)})
    objects.append(
        {
            "prefab": "prefabs/WeaponGlass.json",
            "name": "WeaponGlass",
            "transform": {"position": vec(0, 0, weapon_z)},
        }
    )
    objects.append({"name": "Music", "components": [{"type": "StageMusic", "fields": {"track": "theme_boss"}}]})
    return scene
