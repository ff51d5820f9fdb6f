#!/usr/bin/env bash
# Runs the two start-up measurements in turns, in blocks of a few runs each, and
# prints each one's ratios to the minimal window over all its runs, and how far
# the two agree (the goal: within 10 %).
#   bench/compare-startup.sh [BUILD_DIR] [BLOCKS] [RUNS_PER_BLOCK]
# (defaults: build/release, 3 blocks of 5 runs: 15 runs of each method)
set -euo pipefail

build=${1:-build/release}
blocks=${2:-3}
runs=${3:-5}
samples=$(mktemp)
trap 'rm -f "$samples"' EXIT
for ((block = 0; block < blocks; ++block)); do
    "$build/bench/bench_startup_expose" --runs "$runs" --samples "$samples" >/dev/null
    "$build/bench/bench_startup_outside" --runs "$runs" --samples "$samples" >/dev/null
done

python3 - "$samples" <<'EOF'
import statistics, sys

rows = {}
for line in open(sys.argv[1]):
    method, who, start, rss = line.rstrip("\n").split("\t")
    rows.setdefault((method, who), []).append((float(start), float(rss)))

def quartiles(values):
    q = statistics.quantiles(values, n=4, method="inclusive")
    return f"quartiles {q[0]:.2f}-{q[2]:.2f}, range {min(values):.2f}-{max(values):.2f}"

ratios = {}
for method in ("as window manager", "from outside"):
    program, minimal = rows[(method, "program")], rows[(method, "minimal")]
    for index, (name, unit) in enumerate((("start-up", "ms"), ("idle RSS", "MB"))):
        mine = statistics.median(s[index] for s in program)
        floor = statistics.median(s[index] for s in minimal)
        pairs = [p[index] / m[index] for p, m in zip(program, minimal)]
        ratios[(method, name)] = mine / floor
        print(f"{name:9} {method:18} {mine:6.1f} {unit} / minimal window {floor:6.1f} {unit}"
              f" = {mine / floor:.2f}  ({quartiles(pairs)}; {len(pairs)} runs)")
for name in ("start-up", "idle RSS"):
    agree = ratios[("as window manager", name)] / ratios[("from outside", name)]
    verdict = "agree" if abs(agree - 1) <= 0.10 else "DISAGREE"
    print(f"{name}: the window manager's ratio is {agree:.3f} times the outside one: {verdict}")
EOF
