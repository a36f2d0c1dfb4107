"""Boss stages that end in one of the two finishes a player fights with the finger: the invisible
boss's tap finish (the road ends in the glasses; the boss stands beyond them and every tap is a
hit) and the slicing finish (the road ends in the glass blade; every swipe cuts at the boss's
body). realstages.py writes these stages with the rest of the catalog; this module gives each
one its road, its attack points and its boss.

A boss road has no arch at its end: the finishing weapon stands there instead, the boss beyond
it, and the crowd walks on to the end point once the boss has fallen.
"""
import random

# Which stages end in which finish.
FINISHES = {"Stage15": "tap", "Stage23": "tap"}

LENGTH = 220  # the road's end; the finishing weapon stands 30 m before it
WEAPON_BEFORE_END = 30.0
END_AFTER_WEAPON = 2.0  # the crowd walks on to where the weapon stood once the boss falls
BOSS_AFTER_WEAPON = 25.0  # the invisible boss reappears this far beyond the glasses
POINTS = (62.0, 112.0, 162.0)  # the attack points' markers
POINT_SIDE_X = 2.5

# Physics layer of the slicing finish's body: only the blade looks for it.
SLICEABLE = 13


def is_boss_stage(sid):
    return sid in FINISHES


def weapon_z(length):
    return length - WEAPON_BEFORE_END


def end_point(recipe):
    return weapon_z(recipe["length"]) + END_AFTER_WEAPON


def recipe(sid, index):
    """The road: recruits and coins between the attack points, so the crowd grows on the way to
    the boss, and the finishing weapon across the road at the end."""
    finish = FINISHES[sid]
    rng = random.Random(sid + finish)
    beats = [("allies", 16, 0.0, 4), ("coins", 24, 2.5, 5)]
    side = rng.choice([-1, 1])
    # Between two points: a group to recruit on one side, coins on the other, and something to pick
    # up (a weapon for show, a jump, a shield) where the road is clear of markers.
    starts = [30.0] + [p + 6.0 for p in POINTS[:-1]]
    for i, z in enumerate(starts):
        beats.append(("allies", z, side * rng.choice([1.5, 2.5]), rng.randint(4, 6)))
        beats.append(("coins", z + 8, -side * 2.5, 4))
        extra = rng.choice(["weapon", "jump", "shield"]) if i > 0 else "weapon"
        if extra == "weapon":
            beats.append(("weapon", z + 14, -side * 3.0, rng.choice(["Hammer", "Baseball_bat", "Shield"])))
        elif extra == "jump":
            beats.append(("jump", z + 14, 0.0, None))
        else:
            beats.append(("shield", z + 14, side * 2.5, None))
        beats.append(("allies", z + 20, -side * 2.0, rng.randint(3, 5)))
        side = -side
    # Past the last point a last group, and coins leading up to the weapon (kept clear of it).
    beats.append(("allies", POINTS[-1] + 6.0, side * 2.0, rng.randint(3, 5)))
    beats.append(("coins", weapon_z(LENGTH) - 14, 0.0, 5))
    return {"length": LENGTH, "beats": beats, "finish": finish, "seed": rng.random()}


def vec(*v):
    return [round(float(x), 3) for x in v]


def prefab(name, path, pos, **extra):
    o = {"prefab": f"prefabs/{path}.json", "name": name, "transform": {"position": vec(*pos)}}
    o.update(extra)
    return o


def attack_points(recipe_):
    rng = random.Random(recipe_["seed"])
    side = rng.choice([-1, 1])
    points = []
    for i, z in enumerate(POINTS):
        points.append(prefab(f"BossPoint{i + 1}", "BossPoint", (side * POINT_SIDE_X, 0, z)))
        side = -side
    return [{"name": "BossPoints", "children": points}]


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


def objects(sid, recipe_):
    """The stage's boss, its attack points and the finishing weapon."""
    length = recipe_["length"]
    weapon = "WeaponGlasses" if recipe_["finish"] == "tap" else "WeaponGlass"
    out = attack_points(recipe_)
    if recipe_["finish"] == "tap":
        out.append(invisible_boss(recipe_))
    out.append(prefab(weapon, weapon, (0, 0, weapon_z(length))))
    return out
