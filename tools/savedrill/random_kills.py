#!/usr/bin/env python3
"""Kills the game again and again on one data folder and checks what a player would find.

Each round launches the headless game, kills it (SIGKILL) either at a random moment or, through
THRONG_FAULT, at a random step of its save, then launches it again for a few frames and looks at
the data folder. At the end it prints:

  kills               rounds whose game was killed (not those that had already quit)
  inside a save       kills that landed between the start and the end of a save
  unreadable          saves the dumper could not read (or a save gone that was there before)
  lost progress       saves older than the last one a finished save had written
  leftovers           temporary files still there after the relaunch

usage: tools/savedrill/random_kills.py [--rounds N] [--game build/debug/app/throng]
                                      [--dumper build/debug/tools/gddump/gddump] [--seed S]
"""
import argparse
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

STEPS = ["after-temp-write", "after-temp-flush", "after-rename", "before-folder-flush", "after-folder-flush"]
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def stamp(dumper, path):
    """(readable, progress) of a save: progress orders saves by the time they were written."""
    out = subprocess.run([dumper, path], capture_output=True, text=True)
    if out.returncode != 0:
        return False, None
    try:
        doc = json.loads(out.stdout)
    except json.JSONDecodeError:
        return False, None
    docs = doc if isinstance(doc, list) else [doc]
    game = docs[0].get("gameData") if docs and isinstance(docs[0], dict) else None
    user = game.get("user") if isinstance(game, dict) else None
    if not isinstance(user, dict):
        return False, None
    return True, (int(user.get("level", 0)), parse_time(user.get("lastTimeUpdate", "")))


def parse_time(text):
    # "yyyy-MM-dd HH:mm:ss" as the game writes it; anything else sorts first.
    try:
        return time.mktime(time.strptime(text, "%Y-%m-%d %H:%M:%S"))
    except (ValueError, TypeError):
        return 0.0


def temporaries(folder):
    return [n for n in os.listdir(folder) if n.startswith(".GameData.gd.") or n.startswith(".prefs.json.")]


def launch(game, folder, frames, trace, fault=None):
    env = dict(os.environ)
    env.pop("THRONG_FAULT", None)
    if fault:
        env["THRONG_FAULT"] = fault
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    return subprocess.Popen([game, "--headless", "--frames", str(frames), "--data-dir", folder, "--trace", trace],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)


def inside_save(trace):
    """Whether the trace ends between a save's start and its end."""
    inside = False
    try:
        with open(trace, encoding="utf-8", errors="replace") as f:
            for line in f:
                if '"ConvertData in ' in line:
                    inside = True
                elif '"SaveData in ' in line:
                    inside = False
    except FileNotFoundError:
        pass
    return inside


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--rounds", type=int, default=1000)
    ap.add_argument("--game", default=os.path.join(ROOT, "build/debug/app/throng"))
    ap.add_argument("--dumper", default=os.path.join(ROOT, "build/debug/tools/gddump/gddump"))
    ap.add_argument("--frames", type=int, default=60)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    for exe in (args.game, args.dumper):
        if not os.access(exe, os.X_OK):
            sys.exit(f"random_kills: {exe} is not built (make test builds it)")
    rnd = random.Random(args.seed)

    with tempfile.TemporaryDirectory(prefix="throng-kills-") as work:
        folder = os.path.join(work, "data")
        os.makedirs(folder)
        trace = os.path.join(work, "trace.jsonl")
        save = os.path.join(folder, "GameData.gd")

        # A first whole run: a save to start from, and how long a run takes.
        began = time.monotonic()
        if launch(args.game, folder, args.frames, trace).wait() != 0:
            sys.exit("random_kills: the game did not run cleanly once")
        run_seconds = time.monotonic() - began
        best = stamp(args.dumper, save)[1]

        counts = dict(kills=0, inside=0, unreadable=0, lost=0, leftovers=0, injected=0, timed=0)
        for round_no in range(1, args.rounds + 1):
            before = read(save)
            injected = rnd.random() < 0.5
            if injected:
                proc = launch(args.game, folder, args.frames, trace, "save:" + rnd.choice(STEPS))
                code = proc.wait()
            else:
                proc = launch(args.game, folder, args.frames, trace)
                try:
                    code = proc.wait(timeout=rnd.uniform(0.0, run_seconds * 1.05))
                except subprocess.TimeoutExpired:
                    proc.send_signal(signal.SIGKILL)
                    code = proc.wait()
            killed = code == -signal.SIGKILL
            if killed:
                counts["kills"] += 1
                counts["injected" if injected else "timed"] += 1
                if injected or inside_save(trace):
                    counts["inside"] += 1

            after = read(save)
            readable, progress = (False, None) if after is None else stamp(args.dumper, save)
            if not readable and not (after is None and before is None):
                counts["unreadable"] += 1
            elif readable and best is not None and progress < best:
                counts["lost"] += 1
            if readable and (best is None or progress > best):
                best = progress

            # The relaunch: it must load what is there and leave no temporary file behind.
            if launch(args.game, folder, 2, trace).wait() != 0:
                counts["unreadable"] += 1
            counts["leftovers"] += len(temporaries(folder))
            readable, progress = stamp(args.dumper, save)
            if readable and progress > best:
                best = progress
            if round_no % 50 == 0:
                print(f"... {round_no} rounds", file=sys.stderr, flush=True)

    print(f"rounds {args.rounds}, {args.frames} frames a run, seed {args.seed}")
    print(f"{'kills':>8} {'inside a save':>14} {'unreadable':>11} {'lost progress':>14} {'leftovers':>10}")
    print(f"{counts['kills']:>8} {counts['inside']:>14} {counts['unreadable']:>11} {counts['lost']:>14} "
          f"{counts['leftovers']:>10}")
    print(f"({counts['injected']} kills at a step of a save, {counts['timed']} at a random moment)")
    return 1 if counts["unreadable"] or counts["lost"] or counts["leftovers"] else 0


if __name__ == "__main__":
    sys.exit(main())
