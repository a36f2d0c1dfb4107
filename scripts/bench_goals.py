#!/usr/bin/env python3
"""Prints the goal table of the benchmarks: each goal, its target, the measured figure and whether
it is met, read from the JSON results the benchmark programs wrote (--benchmark_out=FILE
--benchmark_out_format=json), one file per program, in the folder given.

    python3 scripts/bench_goals.py build/release/bench/results

A benchmark is found by its name, so a new one joins by naming it below; one that did not run
(not built, skipped, failed) shows as "not measured" and fails nothing.
"""
import json
import pathlib
import re
import sys

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(folder):
    """Every measured run by name (repetition aggregates and errored runs left out)."""
    runs = {}
    for f in sorted(pathlib.Path(folder).glob("*.json")):
        try:
            doc = json.loads(f.read_text())
        except (OSError, ValueError) as e:
            print(f"(skipping {f.name}: {e})", file=sys.stderr)
            continue
        for b in doc.get("benchmarks", []):
            if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
                continue
            runs[b["name"]] = b
    return runs


def ms(run):
    return run["real_time"] * TO_MS.get(run.get("time_unit", "ns"), 1e-6)


def crowd(runs):
    """BM_CrowdFrame by its number of allies."""
    out = {}
    for name, run in runs.items():
        m = re.match(r"BM_CrowdFrame/(\d+)(/|$)", name)
        if m:
            out[int(m.group(1))] = run
    return out


def first(runs, pattern):
    for name in sorted(runs):
        if re.search(pattern, name):
            return runs[name]
    return None


def goals(runs):
    """(goal, target, figure or None, met or None) rows."""
    rows = []
    frames = crowd(runs)
    for allies, limit in ((1000, 2.0), (10000, 16.0)):
        run = frames.get(allies)
        figure = ms(run) if run else None
        rows.append((f"crowd frame, {allies:,} allies", f"<= {limit:g} ms",
                     None if figure is None else f"{figure:.2f} ms", None if figure is None else figure <= limit))

    per = {n: r["per_ally"] for n, r in frames.items() if "per_ally" in r}
    if len(per) >= 2 and 100 in per:
        top = max(per)
        # per_ally is a rate counter shown inverted: seconds per ally per frame.
        lo, hi = min(per.values()), max(per.values())
        spread = hi / lo - 1.0 if lo > 0 else float("inf")
        rows.append((f"per-ally cost flat, 100 to {top:,}" + ("" if top >= 10000 else " (10,000 not run)"),
                     "within 20 %", f"{spread * 100:.0f} % ({lo * 1e6:.1f}-{hi * 1e6:.1f} us)",
                     spread <= 0.20 and top >= 10000))
    else:
        rows.append(("per-ally cost flat, 100 to 10,000", "within 20 %", None, None))

    finale = first(runs, r"^BM_FinaleFrame/300/") or first(runs, r"^BM_FinaleFrame")
    rows.append(("finale frame, 300 v 300", "no worse than before",
                 None if not finale else f"{ms(finale):.2f} ms", "compare" if finale else None))
    # The fight is held to the crowd's own budget: 2 ms for 1,000 is 2 us a fighter, flat.
    fights = {}
    for name, run in runs.items():
        m = re.match(r"BM_FinaleFrame/(\d+)(/|$)", name)
        if m and "per_fighter" in run:
            fights[int(m.group(1))] = run
    if finale and "per_fighter" in finale:
        per = finale["per_fighter"] * 1e6
        rows.append(("finale cost per fighter, 300 v 300", "<= 2 us", f"{per:.1f} us", per <= 2.0))
    else:
        rows.append(("finale cost per fighter, 300 v 300", "<= 2 us", None, None))
    if len(fights) >= 2:
        sides = sorted(fights)
        lo = min(r["per_fighter"] for r in fights.values())
        hi = max(r["per_fighter"] for r in fights.values())
        spread = hi / lo - 1.0 if lo > 0 else float("inf")
        rows.append((f"finale per-fighter cost flat, {sides[0]:,} to {sides[-1]:,} a side", "within 20 %",
                     f"{spread * 100:.0f} % ({lo * 1e6:.1f}-{hi * 1e6:.1f} us)", spread <= 0.20))
    if finale and "allocs_per_frame" in finale:
        a = finale["allocs_per_frame"]
        rows.append(("allocations per finale frame, 300 v 300", "0", f"{a:g}", a == 0))
    # A gate that multiplies a big crowd spawns thousands at once: it must cost in proportion.
    spawn = {}
    for name, run in runs.items():
        m = re.match(r"BM_CrowdSpawn/(\d+)(/|$)", name)
        if m:
            spawn[int(m.group(1))] = ms(run)
    if 1000 in spawn and 10000 in spawn and spawn[1000] > 0:
        ratio = spawn[10000] / spawn[1000]
        rows.append(("spawning 10,000 at once against 1,000", "<= 10x (linear)",
                     f"{ratio:.1f}x ({spawn[1000]:.0f} / {spawn[10000]:.0f} ms)", ratio <= 10.0))

    allocs = [r["allocs_per_frame"] for r in frames.values() if "allocs_per_frame" in r]
    rows.append(("allocations per steady frame, crowd running", "0", None if not allocs else f"{max(allocs):g}",
                 None if not allocs else max(allocs) == 0))

    for label, pattern in (("save, 200 stages", r"^BM_SaveToBytes$"), ("load, 200 stages", r"^BM_LoadFromBytes$")):
        run = first(runs, pattern)
        figure = ms(run) * 1000.0 if run else None
        rows.append((label, "<= 30 us", None if figure is None else f"{figure:.1f} us",
                     None if figure is None else figure <= 30.0))

    # Process start to the first drawn frame offscreen is the goal; headless is shown beside it.
    for label, pattern, limit in (("launch to the first drawn frame, offscreen", r"^BM_LaunchToFirstFrameOffscreen", 60.0),
                                  ("launch to the end of the first frame, headless", r"^BM_LaunchToFirstFrameHeadless", None)):
        launch = first(runs, pattern)
        figure = ms(launch) if launch else None
        rows.append((label, f"<= {limit:g} ms" if limit else "(no target)",
                     None if figure is None else f"{figure:.1f} ms",
                     None if figure is None or limit is None else figure <= limit))

    # baked:0 builds every mesh from the ground: the figure from before the bakes, not a goal.
    loads = {n: r for n, r in runs.items()
             if n.startswith("BM_StageLoad") and "main_ms" in r and "baked:0" not in n}
    if loads:
        # A stage's first load in a run is what a player waits for on a new stage; the mean over
        # the benchmark's loads is mostly loads of a stage already read once (a retry).
        for label, key in (("stage load, first in a run", "first_ms"), ("stage load, again (a retry)", "main_ms")):
            have = [r for r in loads.values() if key in r]
            if not have:
                rows.append((label, "<= 10 ms", None, None))
                continue
            worst = max(have, key=lambda r: r[key])
            stage = worst["name"].split("/")[1] if "/" in worst["name"] else worst["name"]
            rows.append((label, "<= 10 ms", f"{worst[key]:.2f} ms (worst: {stage})", worst[key] <= 10.0))
    else:
        rows.append(("stage load, main-thread work", "<= 10 ms", None, None))

    # The offscreen GL frame counts the draws a GPU gets; the null renderer's count stands in.
    ui = first(runs, r"^BM_UiFrameOffscreenGl") or first(runs, r"^BM_UiFrameNull")
    if ui and "uiDrawCalls" in ui:
        calls = ui["uiDrawCalls"]
        rows.append(("UI draw calls, one canvas layer", "1", f"{calls:g}", calls <= 1))
    else:
        rows.append(("UI draw calls, one canvas layer", "1", None, None))
    return rows


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        print("usage: bench_goals.py RESULTS_FOLDER", file=sys.stderr)
        return 2
    rows = goals(load(sys.argv[1]))
    table = [("goal", "target", "measured", "")]
    for goal, target, figure, met in rows:
        verdict = {True: "met", False: "not met", None: "", "compare": "compare with before"}[met]
        table.append((goal, target, figure if figure is not None else "not measured", verdict))
    widths = [max(len(r[i]) for r in table) for i in range(4)]
    for i, r in enumerate(table):
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
        if i == 0:
            print("  ".join("-" * w for w in widths))
    return 0


if __name__ == "__main__":
    sys.exit(main())
