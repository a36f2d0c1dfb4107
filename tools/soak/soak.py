#!/usr/bin/env python3
"""Long bot runs over the real stage catalogue: does the game hold up for hours?

Starts GAMES headless games with the autoplay bot, each with its own seed and a fresh data folder,
for FRAMES frames each. Their traces stream through a pipe (nothing large is written to disk) and
are counted as they come: stages won and lost, error and warning lines. The memory each game holds
(resident set) is read from /proc at the first stage, half-way and at the end, so a leak shows as
a climb from start to end.

    soak.py --binary build/release/app/throng --frames 300000 --games 4

Exits 1 when a game ends badly (non-zero exit code, a signal, or frames short); error lines are
listed, not fatal: a soak reports what a long session shows.
"""

import argparse
import collections
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

# A log line's variable parts (paths, times, numbers) would make every line its own kind.
_NUMBERS = re.compile(r"[0-9]+(\.[0-9]+)?")


def resident_kib(pid):
    """Resident and peak resident memory of a process, in KiB (None when it is gone)."""
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as status:
            fields = dict(line.split(":", 1) for line in status if ":" in line)
        return int(fields["VmRSS"].split()[0]), int(fields["VmHWM"].split()[0])
    except (OSError, KeyError, ValueError):
        return None


class Game:
    def __init__(self, binary, frames, seed, work, extra):
        self.seed = seed
        self.frames = frames
        self.data = os.path.join(work, f"game{seed}")
        os.makedirs(self.data)
        self.won = 0
        self.lost = 0
        self.stages = collections.Counter()  # stage scene -> times loaded
        self.losses = collections.Counter()  # stage scene -> times lost
        self.errors = collections.Counter()
        self.warnings = 0
        self.memory = {}  # "start" / "middle" / "end" -> (rss KiB, frame)
        self.peak = 0
        self.last_frame = 0
        self.code = None
        self.stderr_tail = []
        self._stage = None
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            [binary, "--headless", "--autoplay", "--frames", str(frames), "--seed", str(seed),
             "--data-dir", self.data, "--trace", f"/dev/fd/{write_end}"] + extra,
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        os.close(write_end)
        self._trace = os.fdopen(read_end, "r", encoding="utf-8", errors="replace")
        self._stderr = threading.Thread(target=self._read_stderr, daemon=True)
        self._stderr.start()

    def _read_stderr(self):
        for line in self.process.stderr:
            self.stderr_tail = (self.stderr_tail + [line.rstrip()])[-5:]

    def _sample(self, when):
        if when in self.memory:
            return
        memory = resident_kib(self.process.pid)
        if memory:
            self.memory[when] = (memory[0], self.last_frame)
            self.peak = max(self.peak, memory[1])

    def follow(self):
        """Reads the trace to its end; returns when the game has quit."""
        for line in self._trace:
            try:
                entry = json.loads(line)
            except json.JSONDecodeError:
                self.errors["(a trace line that is not JSON)"] += 1
                continue
            self.last_frame = entry.get("frame", self.last_frame)
            kind = entry.get("kind")
            if kind == "state":
                state = entry.get("state")
                if state == "Idle" and "start" not in self.memory:
                    self._sample("start")
                elif state == "Complete":
                    self.won += 1
                elif state == "GameOver":
                    self.lost += 1
                    self.losses[self._stage] += 1
            elif kind == "log":
                text = entry.get("text", "")
                if text.startswith("loaded: "):
                    self._stage = text[len("loaded: "):]
                    self.stages[self._stage] += 1
                level = entry.get("level")
                if level == "error":
                    self.errors[_NUMBERS.sub("#", text.splitlines()[0] if text else "")] += 1
                elif level == "warning":
                    self.warnings += 1
            if self.last_frame >= self.frames // 2:
                self._sample("middle")
            if self.last_frame >= self.frames - 1:
                self._sample("end")
        self.code = self.process.wait()
        self._stderr.join(timeout=5)

    @property
    def ok(self):
        return self.code == 0 and self.last_frame >= self.frames - 1


def mib(kib):
    return f"{kib / 1024:.1f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--frames", type=int, default=300000, help="frames each game plays")
    parser.add_argument("--games", type=int, default=4, help="games played side by side")
    parser.add_argument("--seed", type=int, default=1, help="seed of the first game (the next ones count up)")
    parser.add_argument("extra", nargs="*", help="more options for the game")
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"soak: no game at {args.binary}")
    if args.frames < 2 or args.games < 1:
        sys.exit("soak: --frames must be 2 or more and --games 1 or more")

    work = tempfile.mkdtemp(prefix="throng-soak-")
    started = time.monotonic()
    try:
        games = [Game(args.binary, args.frames, args.seed + i, work, args.extra) for i in range(args.games)]
        readers = [threading.Thread(target=g.follow) for g in games]
        for r in readers:
            r.start()
        for r in readers:
            r.join()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    seconds = time.monotonic() - started

    print(f"Soak: {args.games} games x {args.frames} frames, {seconds:.0f} s of wall-clock time")
    print(f"{'seed':>6} {'frames':>9} {'stages':>7} {'won':>6} {'lost':>6} {'MiB start':>10} {'middle':>8} "
          f"{'end':>8} {'peak':>8} {'errors':>7} {'exit':>5}")
    total = collections.Counter()
    for g in games:
        played = g.won + g.lost
        row = [mib(g.memory[w][0]) if w in g.memory else "-" for w in ("start", "middle", "end")]
        print(f"{g.seed:>6} {g.last_frame:>9} {played:>7} {g.won:>6} {g.lost:>6} {row[0]:>10} {row[1]:>8} "
              f"{row[2]:>8} {mib(g.peak):>8} {sum(g.errors.values()):>7} {g.code:>5}")
        total.update(won=g.won, lost=g.lost, frames=g.last_frame, errors=sum(g.errors.values()),
                     warnings=g.warnings)
    print(f"{'all':>6} {total['frames']:>9} {total['won'] + total['lost']:>7} {total['won']:>6} "
          f"{total['lost']:>6}   warnings {total['warnings']}")

    stages = collections.Counter()
    losses = collections.Counter()
    for g in games:
        stages.update(g.stages)
        losses.update(g.losses)
    print(f"Stage scenes loaded: {len(stages)} different, {sum(stages.values())} loads")
    if losses:
        print("Lost most on: " + ", ".join(f"{s} {n}" for s, n in losses.most_common(5)))

    errors = collections.Counter()
    for g in games:
        errors.update(g.errors)
    if errors:
        print("Error lines (numbers shown as #):")
        for text, n in errors.most_common():
            print(f"  {n:>6} x {text}")
    else:
        print("Error lines: none")

    bad = [g for g in games if not g.ok]
    for g in bad:
        how = f"exit code {g.code}" if g.code is not None and g.code >= 0 else f"signal {-g.code}"
        print(f"Game with seed {g.seed} ended badly ({how}) at frame {g.last_frame}:")
        for line in g.stderr_tail:
            print(f"    {line}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
