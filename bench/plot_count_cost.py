#!/usr/bin/python3
"""Plots the time of the count by definition and of the fast count against the limit, log-log,
from the JSON output of pair_benchmarks (--benchmark_format=json). A range of fresh limits is
drawn at its largest limit; the narrow range at the top of the range is left out."""
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def series(benchmarks, name):
    """(limit, seconds) of one benchmark family: medians where repetitions were aggregated."""
    aggregated = any(run.get("aggregate_name") == "median" for run in benchmarks)
    points = []
    for run in benchmarks:
        if aggregated and run.get("aggregate_name") != "median":
            continue
        family, *limits = run["run_name"].split("/")
        if family != name or (len(limits) == 2 and int(limits[0]) > int(limits[1]) // 2):
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run["time_unit"]]
        points.append((int(limits[-1]), run["real_time"] * scale))
    return sorted(points)


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as handle:
        benchmarks = json.load(handle)["benchmarks"]
    figure, axes = plt.subplots(figsize=(7, 4.5), dpi=110)
    for name, label, style in [
        ("BM_CountPairsByDefinition", "every pair tried with Gcd", "o-"),
        ("BM_CountPairsFreshLimits", "the count, a fresh limit on every call", "s-"),
        ("BM_CountPairsSameLimit", "the count, the same limit on every call", "^:"),
    ]:
        points = series(benchmarks, name)
        axes.loglog([p[0] for p in points], [p[1] for p in points], style, label=label)
    axes.set_xlabel("limit N")
    axes.set_ylabel("time per count (s)")
    axes.set_title("Cost of the count")
    axes.grid(True, which="both", alpha=0.3)
    axes.legend()
    figure.tight_layout()
    figure.savefig(target)


if __name__ == "__main__":
    main()
