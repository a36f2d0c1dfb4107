"""Boss stages that end in one of the two finishes a player fights with the finger: the invisible
boss's tap finish (the road ends in the glasses; the boss stands beyond them and every tap is a
hit) and the slicing finish (the road ends in the glass blade; every swipe cuts at the boss's
body). realstages.py writes these stages with the rest of the catalog; this module gives each
one its road, its attack points and its boss.

A boss road has no arch at its end: the finishing weapon stands there instead, the boss beyond
it, and the crowd walks on to the end point once the boss has fallen.
"""
import random

import bossstages

# Which stages end in which finish.
FINISHES = {"Stage5": "slice", "Stage15": "tap", "Stage20": "slice", "Stage25": "tap", "Stage35": "slice"}

LENGTH = 260  # the road's end; the finishing weapon stands 20 m before it
WEAPON_BEFORE_END = 20.0
END_AFTER_WEAPON = 2.0  # the crowd walks on to where the weapon stood once the boss falls
# Physics layers of the slicing finish: the stand-in body's parts and the halves cut from them.
SLICEABLE, HULLS = bossstages.SLICEABLE, bossstages.HULLS


def point_zs(length):
    """The markers of the attack points, where the boss roads keep them."""
    return [round(length * share) for share in bossstages.POINT_SHARES]


def is_boss_stage(sid):
    return sid in FINISHES


def weapon_z(length):
    return length - WEAPON_BEFORE_END


def end_point(recipe):
    return weapon_z(recipe["length"]) + END_AFTER_WEAPON


def marker_sides(sid, length):
    """Which half of the road each attack point's marker covers (-1 left, 1 right), as the boss
    roads lay them out."""
    points = bossstages.attack_points(length, random.Random(sid + "/points"))
    return [1 if p["overrides"][0]["transform"]["position"][0] > 0 else -1 for p in points]


def recipe(sid, index):
    """The road: recruits and coins in the stretches between the attack points (clear of their
    warning and strike zones and their markers), so the crowd grows on the way to the boss, and
    the finishing weapon across the road at the end. Whatever lies just past a marker lies on
    its safe half: nothing there lures the crowd onto the blow."""
    finish = FINISHES[sid]
    rng = random.Random(sid + finish)
    points = point_zs(LENGTH)
    sides = marker_sides(sid, LENGTH)
    beats = [("allies", 16, 0.0, 4), ("coins", 24, 2.5, 5)]
    # A stretch starts past a marker (or the start) and ends before the next warning zone.
    stretches = [(30.0, points[0] - 24.0, rng.choice([-1, 1]))]
    stretches += [(p + 8.0, q - 24.0, -side) for p, q, side in zip(points, points[1:], sides)]
    for z, end, side in stretches:
        first = True
        while z + 12 <= end:
            beats.append(("allies", z, side * rng.choice([1.5, 2.5]), rng.randint(3, 5)))
            beats.append(("coins", z + 6, (side if first else -side) * 2.5, 4))
            z += 16
            if z + 6 <= end:
                kind = rng.choice(["weapon", "jump", "shield"])
                if kind == "weapon":
                    beats.append(("weapon", z, -side * 3.0, rng.choice(["Hammer", "Baseball_bat", "Shield"])))
                elif kind == "jump":
                    beats.append(("jump", z, 0.0, None))
                else:
                    beats.append(("shield", z, side * 2.5, None))
                z += 10
            side, first = -side, False
    # Past the last point a last group and coins leading up to the weapon, on its safe half.
    safe = -sides[-1]
    beats.append(("allies", points[-1] + 8.0, safe * 2.0, rng.randint(3, 5)))
    beats.append(("coins", weapon_z(LENGTH) - 14, safe * 2.0, 5))
    return {"length": LENGTH, "beats": beats, "finish": finish}


def vec(*v):
    return [round(float(x), 3) for x in v]


def prefab(name, path, pos, **extra):
    o = {"prefab": f"prefabs/{path}.json", "name": name, "transform": {"position": vec(*pos)}}
    o.update(extra)
    return o


def invisible_boss(recipe_):
    """The invisible boss wanders hidden ahead of the crowd from the start; the glasses end the
    road and the crowd's end point lies between them and the boss."""
    return {
        "name": "Bosses",
        "components": [
            {"type": "BossesManager", "fields": {"boss": "Bosses/BossInvisibleMan", "tfFollow": "Bosses/Follow"}}
        ],
        "children": [
            {"name": "Follow"},
            prefab("BossInvisibleMan", "BossInvisibleMan", (0, 0, 40)),
        ],
    }


def slicing_boss(recipe_):
    """The swaying boss keeps ahead of the crowd on the way; at the glass blade it slides to the
    middle and the stand-in body takes its place for the swipes."""
    components, children = bossstages.slicing_rig({"boss": "Bosses/Boss", "tfFollow": "BossFollow"})
    boss = {"prefab": "prefabs/BossSway.json", "name": "Boss", "transform": {"position": vec(0, 0, 0)}}
    return {"name": "Bosses", "components": components, "children": [boss] + children}


def objects(sid, recipe_):
    """The stage's boss, its attack points and the finishing weapon."""
    length = recipe_["length"]
    weapon = "WeaponGlasses" if recipe_["finish"] == "tap" else "WeaponGlass"
    out = [{"name": "AttackPoints", "children": bossstages.attack_points(length, random.Random(sid + "/points"))}]
    if recipe_["finish"] == "tap":
        out.append(invisible_boss(recipe_))
    else:
        out.append(slicing_boss(recipe_))
        # Goes with the crowd once the fight starts; the boss keeps pace with it.
        out.append({"name": "BossFollow"})
        out.append(bossstages.hull_floor(weapon_z(length)))
    out.append(prefab(weapon, weapon, (0, 0, weapon_z(length))))
    return out


def physics(objects):
    bossstages.slicing_physics(objects)
