#!/usr/bin/env python3
"""Runs every benchmark side by side with the floor window and prints one table.

Usage: bench/run.py BUILD_DIR, on an X display (make bench starts one with xvfb-run).
Start-up, keystroke and memory figures come from the probe built into tarvello_probe
and tarvello_floor (see bench/probe.cpp); each is the median of several runs, the two
programs taking turns so that machine noise falls on both alike.
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

STARTUP_RUNS = 15
KEY_RUNS = 5
INFLATION_RUNS = 3
INFLATION_CYCLES = 1000
# "1", then "23" typed and rubbed out again: every release leaves a readable cost, so each
# one is a complete price update (and, in the program, a save).
KEYS = ["1"] + ["2", "3", "BackSpace", "BackSpace"] * 25
KEY_DELAY_MS = 25
SETTINGS = '{"comision": 30, "iva": 21, "descuento": 5}'


def probe(program, mode, extra_env=None, send_keys=False):
    """Runs one program under the probe in a fresh working directory; returns its report."""
    with tempfile.TemporaryDirectory() as cwd:
        Path(cwd, "data.json").write_text(SETTINGS)
        env = dict(os.environ, TARVELLO_PROBE=mode, **(extra_env or {}))
        env["TARVELLO_PROBE_T0"] = str(time.monotonic_ns())
        process = subprocess.Popen([program], cwd=cwd, env=env, text=True,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if send_keys:
            type_keys(process)
        try:
            out, _ = process.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            process.kill()
            sys.exit(f"{program} ({mode}) did not finish")
    if process.returncode != 0:
        sys.exit(f"{program} ({mode}) exited with {process.returncode}")
    report = {}
    for line in out.splitlines():
        name, *values = line.split()
        report[name] = [float(value) for value in values]
    return report


def type_keys(process):
    """Waits for the first frame, focuses the window and types KEYS as real X key events."""
    for line in process.stdout:
        if line.strip() == "ready":
            break
    window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(process.pid)],
                            check=True, capture_output=True, text=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    subprocess.run(["xdotool", "key", "--delay", str(KEY_DELAY_MS), *KEYS, "Escape"],
                   check=True)


def percentile(samples, share):
    ordered = sorted(samples)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def measure(build):
    program = str(build / "bench" / "tarvello_probe")
    floor = str(build / "bench" / "tarvello_floor")
    # Keystrokes are also compared with a floor whose results are selectable the plain Qt
    # way, to show what the program's result labels save on every update.
    selectable_floor = str(build / "bench" / "tarvello_floor_selectable")
    startup = {program: [], floor: []}
    keys = {program: [], floor: [], selectable_floor: []}
    hwm = {program: [], floor: [], selectable_floor: []}
    for _ in range(STARTUP_RUNS):
        for exe in (program, floor):
            startup[exe] += probe(exe, "startup")["startup_ms"]
    for _ in range(KEY_RUNS):
        for exe in (program, floor, selectable_floor):
            report = probe(exe, "keys", send_keys=True)
            # Two releases drawn in one frame give one sample, timed from the first of them.
            if len(report["key_ms"]) < 0.9 * len(KEYS):
                sys.exit(f"{exe}: {len(report['key_ms'])} frames for {len(KEYS)} key releases")
            keys[exe] += report["key_ms"]
            hwm[exe] += report["hwm_kib"]
    growth, left = [], 0
    for _ in range(INFLATION_RUNS):
        report = probe(program, "inflation", {"TARVELLO_PROBE_CYCLES": str(INFLATION_CYCLES)})
        growth += report["rss_growth_kib"]
        left = max(left, int(report["windows_left"][0]))

    rows = []

    def compare(name, ours, theirs, limit, unit):
        ratio = ours / theirs
        rows.append((name, f"{ours:.3g} {unit}", f"{theirs:.3g} {unit}", f"{ratio:.2f}",
                     f"<= {limit}x", "pass" if ratio <= limit else "FAIL"))

    compare("start-up to first frame (median)", statistics.median(startup[program]),
            statistics.median(startup[floor]), 1.1, "ms")
    compare("keystroke to labels drawn (median)", statistics.median(keys[program]),
            statistics.median(keys[floor]), 1.5, "ms")
    compare("keystroke, floor with Qt-selectable results", statistics.median(keys[program]),
            statistics.median(keys[selectable_floor]), 1.5, "ms")
    p95 = percentile(keys[program], 0.95)
    rows.append(("keystroke to labels drawn (p95)", f"{p95:.3g} ms",
                 f"{percentile(keys[floor], 0.95):.3g} ms", "", "< 3 ms",
                 "pass" if p95 < 3 else "FAIL"))
    compare("peak RSS after typing (median)", statistics.median(hwm[program]) / 1024,
            statistics.median(hwm[floor]) / 1024, 1.1, "MiB")
    grown = statistics.median(growth)
    rows.append((f"RSS growth over {INFLATION_CYCLES} inflation windows", f"{grown:.0f} KiB",
                 "", "", "< 1024 KiB, none left",
                 "pass" if grown < 1024 and left == 0 else "FAIL"))
    return rows


def core_rows(build):
    out = subprocess.run([str(build / "bench" / "core_bench"), "--benchmark_format=json",
                          "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    rows = []
    for result in json.loads(out)["benchmarks"]:
        if result["aggregate_name"] == "median":
            ns = result["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[result["time_unit"]]
            name = result["run_name"]
            rows.append((f"core: {name}", f"{ns:,.0f} ns" if ns >= 1000 else f"{ns:.3g} ns",
                         "", "", "", ""))
    return rows


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build-bench").resolve()
    rows = [("measure", "Tarvello", "floor", "ratio", "target", "result")]
    rows += measure(build) + core_rows(build)
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    for number, row in enumerate(rows):
        print("| " + " | ".join(cell.ljust(width) for cell, width in zip(row, widths)) + " |")
        if number == 0:
            print("| " + " | ".join("-" * width for width in widths) + " |")
    return 0 if all(row[5] != "FAIL" for row in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
