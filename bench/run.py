#!/usr/bin/env python3
"""Runs every benchmark side by side with the floor window and prints one table.

Usage: bench/run.py BUILD_DIR, on an X display (make bench starts one with xvfb-run).
Start-up, keystroke and memory figures come from the probe built into tarvello_probe
and tarvello_floor (see bench/probe.cpp); each is the median of several runs, the two
programs taking turns so that machine noise falls on both alike. The slow-disk figures
preload bench/slow_disk.c into the program and into the floor that saves on a worker
thread, and type faster. The price-list figures time the real `tarvello --lista` process
on a generated list (bench/make_list.py) beside tarvello_list_floor, which reads and
writes the same list the same way without pricing; `bench/run.py BUILD_DIR lista` prints
those alone and needs no display. The price-list window's figures come from
bench/list_window_bench.cpp on generated lists of 100,000 and 1,000,000 rows; `bench/run.py
BUILD_DIR ventana` prints those alone (on a display, as make bench gives). The workbook
figures price generated 1,000,000-row workbooks (bench/make_workbook.py: an .xlsx as
libxlsxwriter writes it, the same saved by LibreOffice as .xlsx and as .ods) beside
tarvello_workbook_floor, a bare libzip + expat pass over every cell, and beside LibreOffice
headless converting the same file to CSV; `bench/run.py BUILD_DIR libros` prints those alone.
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
# A slow disk: every fsync and fdatasync of the program waits 100 ms, and keys come every
# 30 ms, as when Backspace is held or a fast typist types.
SLOW_DISK_RUNS = 3
SLOW_DISK_KEYS = ["1"] + ["2", "3", "BackSpace", "BackSpace"] * 30
SLOW_DISK_KEY_DELAY_MS = 30
FRAME_MS = 1000 / 60
LIST_RUNS = 3
LIST_SMALL, LIST_BIG = 10_000, 1_000_000
LIST_DEFAULTS = ["--comision=30", "--iva=21", "--descuento=5"]
# The same run with commercial prices: eight more columns, each price moved onto ,99.
LIST_RULE = ["--terminacion=0,99"]
SETTINGS = '{"comision": 30, "iva": 21, "descuento": 5}'


def probe(program, mode, extra_env=None, keys=None, key_delay_ms=KEY_DELAY_MS):
    """Runs one program under the probe in a fresh working directory; returns its report,
    with the slow disk's flush counts when it was preloaded."""
    with tempfile.TemporaryDirectory() as cwd:
        Path(cwd, "data.json").write_text(SETTINGS)
        counts = Path(cwd, "flush-counts")
        env = dict(os.environ, TARVELLO_PROBE=mode, TARVELLO_FLUSH_COUNTS=str(counts),
                   **(extra_env or {}))
        env["TARVELLO_PROBE_T0"] = str(time.monotonic_ns())
        process = subprocess.Popen([program], cwd=cwd, env=env, text=True,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if keys:
            type_keys(process, keys, key_delay_ms)
        try:
            out, _ = process.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            process.kill()
            sys.exit(f"{program} ({mode}) did not finish")
        if counts.exists():
            out += counts.read_text()
    if process.returncode != 0:
        sys.exit(f"{program} ({mode}) exited with {process.returncode}")
    report = {}
    for line in out.splitlines():
        name, *values = line.split()
        report[name] = [float(value) for value in values]
    return report


def type_keys(process, keys, delay_ms):
    """Waits for the first frame, focuses the window and types keys as real X key events."""
    for line in process.stdout:
        if line.strip() == "ready":
            break
    window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(process.pid)],
                            check=True, capture_output=True, text=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    subprocess.run(["xdotool", "key", "--delay", str(delay_ms), *keys, "Escape"], check=True)


def typing_report(exe, keys, **probe_args):
    """Types keys into exe under the probe and checks every release was timed."""
    report = probe(exe, "keys", keys=keys, **probe_args)
    # Two releases drawn in one frame give one key_ms sample, timed from the first of them.
    if len(report["key_ms"]) < 0.9 * len(keys):
        sys.exit(f"{exe}: {len(report['key_ms'])} frames for {len(keys)} key releases")
    for name in ("idle_ms", "x_key_ms", "x_idle_ms"):
        if len(report[name]) != len(keys):
            sys.exit(f"{exe}: {len(report[name])} {name} samples for {len(keys)} key releases")
    if not 0 <= min(report["x_key_ms"]) <= max(report["x_key_ms"]) < 10_000:
        sys.exit("the X server's timestamps are not on this machine's CLOCK_MONOTONIC")
    return report


def percentile(samples, share):
    ordered = sorted(samples)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def measure(build):
    program = str(build / "bench" / "tarvello_probe")
    floor = str(build / "bench" / "tarvello_floor")
    # Keystrokes are also compared with a floor whose results are selectable the plain Qt
    # way, to show what the program's result labels save on every update.
    selectable_floor = str(build / "bench" / "tarvello_floor_selectable")
    # The slow-disk figures compare with a floor that saves on a worker thread the plain way.
    saving_floor = str(build / "bench" / "tarvello_floor_saving")
    slow_disk = {"LD_PRELOAD": str(build / "bench" / "libslow_disk.so")}
    startup = {program: [], floor: []}
    keys = {program: [], floor: [], selectable_floor: []}
    idle = {program: [], floor: [], selectable_floor: []}
    hwm = {program: [], floor: [], selectable_floor: []}
    slow = {program: {}, saving_floor: {}}
    for _ in range(STARTUP_RUNS):
        for exe in (program, floor):
            startup[exe] += probe(exe, "startup")["startup_ms"]
    for _ in range(KEY_RUNS):
        for exe in (program, floor, selectable_floor):
            report = typing_report(exe, KEYS)
            keys[exe] += report["key_ms"]
            idle[exe] += report["idle_ms"]
            hwm[exe] += report["hwm_kib"]
    for _ in range(SLOW_DISK_RUNS):
        for exe in (program, saving_floor):
            report = typing_report(exe, SLOW_DISK_KEYS, extra_env=slow_disk,
                                   key_delay_ms=SLOW_DISK_KEY_DELAY_MS)
            for name in ("x_key_ms", "x_idle_ms", "flushes_gui", "flushes_other"):
                slow[exe][name] = slow[exe].get(name, []) + report[name]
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
            statistics.median(startup[floor]), 1.03, "ms")
    compare("keystroke to labels drawn (median)", statistics.median(keys[program]),
            statistics.median(keys[floor]), 1.5, "ms")
    compare("keystroke to loop idle again (median)", statistics.median(idle[program]),
            statistics.median(idle[floor]), 1.5, "ms")
    compare("keystroke, floor with Qt-selectable results", statistics.median(keys[program]),
            statistics.median(keys[selectable_floor]), 1.5, "ms")
    p95 = percentile(keys[program], 0.95)
    rows.append(("keystroke to labels drawn (p95)", f"{p95:.3g} ms",
                 f"{percentile(keys[floor], 0.95):.3g} ms", "", "< 3 ms",
                 "pass" if p95 < 3 else "FAIL"))
    compare("peak RSS after typing (median)", statistics.median(hwm[program]) / 1024,
            statistics.median(hwm[floor]) / 1024, 1.03, "MiB")
    grown = statistics.median(growth)
    rows.append((f"RSS growth over {INFLATION_CYCLES} inflation windows", f"{grown:.0f} KiB",
                 "", "", "< 1024 KiB, none left",
                 "pass" if grown < 1024 and left == 0 else "FAIL"))
    rows += slow_disk_rows(slow[program], slow[saving_floor])
    return rows


def slow_disk_rows(ours, theirs):
    """Key release at the X server to labels drawn and to loop idle, with fsync slowed."""
    rows = []
    for name, what in (("x_key_ms", "labels drawn"), ("x_idle_ms", "loop idle again")):
        rows.append((f"slow disk: key to {what} (median)",
                     f"{statistics.median(ours[name]):.3g} ms",
                     f"{statistics.median(theirs[name]):.3g} ms", "", "", ""))
        p95, floor_p95 = percentile(ours[name], 0.95), percentile(theirs[name], 0.95)
        ok = p95 <= 2 * floor_p95 and p95 < FRAME_MS
        rows.append((f"slow disk: key to {what} (p95)", f"{p95:.3g} ms", f"{floor_p95:.3g} ms",
                     f"{p95 / floor_p95:.2f}", "<= 2x, < 16.7 ms", "pass" if ok else "FAIL"))
    late = [sum(sample > FRAME_MS for sample in side["x_key_ms"]) for side in (ours, theirs)]
    total = len(ours["x_key_ms"])
    rows.append(("slow disk: keys drawn after a 60 Hz frame", f"{late[0]} of {total}",
                 f"{late[1]} of {len(theirs['x_key_ms'])}", "", "", ""))
    gui, other = sum(ours["flushes_gui"]), sum(ours["flushes_other"])
    rows.append(("slow disk: flushes on the GUI thread", f"{gui:.0f} of {gui + other:.0f}",
                 f"{sum(theirs['flushes_gui']):.0f}", "", "0, some saved",
                 "pass" if gui == 0 and other > 0 else "FAIL"))
    return rows


def timed_child(command, cwd):
    """Runs command to its end; its wall time and CPU time (user and system) in seconds
    and its peak RSS in KiB."""
    start = time.monotonic()
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.monotonic() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{' '.join(command)} exited with {process.returncode}")
    return seconds, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def list_rows(build):
    """`tarvello --lista` end to end beside the floor: speed at a million rows without and
    with an ending rule, peak RSS at ten thousand and at a million."""
    program = str(build / "src" / "app" / "tarvello")
    floor = str(build / "bench" / "tarvello_list_floor")
    maker = str(Path(__file__).resolve().parent / "make_list.py")
    with tempfile.TemporaryDirectory() as cwd:
        times = {program: [], floor: [], "rule": []}
        cpu = {program: [], floor: [], "rule": []}
        peak = {}
        for rows in (LIST_SMALL, LIST_BIG):
            source = f"lista-{rows}.csv"
            subprocess.run([sys.executable, maker, str(rows), source], cwd=cwd, check=True)
            peaks = []
            for _ in range(LIST_RUNS):
                seconds, cpu_seconds, rss = timed_child(
                    [program, "--lista", source, "-o", "precios.csv", *LIST_DEFAULTS], cwd)
                peaks.append(rss)
                if rows == LIST_BIG:
                    times[program].append(seconds)
                    cpu[program].append(cpu_seconds)
                    floor_seconds, floor_cpu, _ = timed_child([floor, source, "copia.csv"], cwd)
                    times[floor].append(floor_seconds)
                    cpu[floor].append(floor_cpu)
                    rule_seconds, rule_cpu, _ = timed_child(
                        [program, "--lista", source, "-o", "precios.csv", *LIST_DEFAULTS,
                         *LIST_RULE], cwd)
                    times["rule"].append(rule_seconds)
                    cpu["rule"].append(rule_cpu)
            peak[rows] = statistics.median(peaks)
        megabytes = Path(cwd, f"lista-{LIST_BIG}.csv").stat().st_size / 1e6
    ours, theirs = statistics.median(times[program]), statistics.median(times[floor])
    ratio = ours / theirs
    rate = LIST_BIG / ours
    grown = peak[LIST_BIG] - peak[LIST_SMALL]
    ruled = statistics.median(times["rule"])
    ruled_rate = LIST_BIG / ruled
    return [
        (f"list: {LIST_BIG:,} rows priced (median)", f"{ours:.3g} s", f"{theirs:.3g} s",
         f"{ratio:.2f}", "<= 3x", "pass" if ratio <= 3 else "FAIL"),
        ("list: rows per second", f"{rate:,.0f}", f"{LIST_BIG / theirs:,.0f}", "",
         ">= 1,000,000", "pass" if rate >= 1_000_000 else "FAIL"),
        ("list: MB per second (input)", f"{megabytes / ours:.3g}", f"{megabytes / theirs:.3g}",
         "", "", ""),
        (f"list with an ending rule: {LIST_BIG:,} rows priced (median)", f"{ruled:.3g} s",
         f"{theirs:.3g} s", f"{ruled / theirs:.2f}", "<= 3x",
         "pass" if ruled / theirs <= 3 else "FAIL"),
        ("list with an ending rule: rows per second", f"{ruled_rate:,.0f}", "", "",
         ">= 1,000,000", "pass" if ruled_rate >= 1_000_000 else "FAIL"),
        ("list with an ending rule: CPU time (median)", f"{statistics.median(cpu['rule']):.3g} s",
         "", "", "", ""),
        ("list: CPU time, user + system (median)", f"{statistics.median(cpu[program]):.3g} s",
         f"{statistics.median(cpu[floor]):.3g} s", "", "", ""),
        (f"list: peak RSS at {LIST_SMALL:,} rows", f"{peak[LIST_SMALL] / 1024:.3g} MiB", "", "",
         "", ""),
        (f"list: peak RSS at {LIST_BIG:,} rows", f"{peak[LIST_BIG] / 1024:.3g} MiB", "", "",
         "< 1 MiB more", "pass" if grown < 1024 else "FAIL"),
    ]


WORKBOOK_RUNS = 3
WORKBOOK_SMALL, WORKBOOK_BIG = 10_000, 1_000_000


def calc_convert(source, kind, cwd):
    """LibreOffice headless converting source to kind in cwd/calc, with a private profile;
    its wall time in seconds."""
    profile = Path(cwd, "calc-profile").as_uri()
    command = ["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", kind,
               "--outdir", str(Path(cwd, "calc")), source]
    start = time.monotonic()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=1800)
    return time.monotonic() - start


def workbook_rows(build):
    """`tarvello --lista` on workbooks: read and priced to CSV beside the floor and beside
    LibreOffice's own conversion to CSV, a workbook priced into one of its kind, and peak
    memory from 10,000 to 1,000,000 rows of a workbook without shared strings."""
    program = str(build / "src" / "app" / "tarvello")
    floor = str(build / "bench" / "tarvello_workbook_floor")
    maker = str(Path(__file__).resolve().parent / "make_workbook.py")
    rows = []
    with tempfile.TemporaryDirectory() as cwd:
        for count in (WORKBOOK_SMALL, WORKBOOK_BIG):
            subprocess.run([sys.executable, maker, "xlsx-inline", str(count), f"libro-{count}.xlsx"],
                           cwd=cwd, check=True)
        big = f"libro-{WORKBOOK_BIG}.xlsx"
        calc_convert(big, "xlsx", cwd)
        calc_convert(big, "ods", cwd)
        sources = {"xlsx as libxlsxwriter writes it": big,
                   "xlsx saved by LibreOffice": str(Path("calc", big)),
                   "ods saved by LibreOffice": str(Path("calc", f"libro-{WORKBOOK_BIG}.ods"))}
        for name, source in sources.items():
            ours, theirs, same_kind = [], [], []
            kind = Path(source).suffix
            for _ in range(WORKBOOK_RUNS):
                ours.append(timed_child([program, "--lista", source, "-o", "precios.csv",
                                         *LIST_DEFAULTS], cwd)[0])
                theirs.append(timed_child([floor, source], cwd)[0])
                same_kind.append(timed_child([program, "--lista", source, "-o", f"precios{kind}",
                                              *LIST_DEFAULTS], cwd)[0])
            calc = calc_convert(source, "csv", cwd)
            mine, bare, again = (statistics.median(runs) for runs in (ours, theirs, same_kind))
            rows += [
                (f"workbook, {name}: priced to CSV (median)", f"{mine:.3g} s", f"{bare:.3g} s",
                 f"{mine / bare:.2f}", "<= 2x", "pass" if mine <= 2 * bare else "FAIL"),
                (f"workbook, {name}: LibreOffice to CSV", f"{calc:.3g} s", "",
                 f"{calc / mine:.1f}x ours", ">= 5x ours", "pass" if calc >= 5 * mine else "FAIL"),
                (f"workbook, {name}: priced into {kind} (median)", f"{again:.3g} s", "", "",
                 "<= LibreOffice to CSV", "pass" if again <= calc else "FAIL"),
            ]
        peaks = {count: statistics.median(
                     timed_child([program, "--lista", f"libro-{count}.xlsx", "-o", "precios.csv",
                                  *LIST_DEFAULTS], cwd)[2] for _ in range(WORKBOOK_RUNS))
                 for count in (WORKBOOK_SMALL, WORKBOOK_BIG)}
    grown = (peaks[WORKBOOK_BIG] - peaks[WORKBOOK_SMALL]) / 1024
    rows.append((f"workbook: peak RSS from {WORKBOOK_SMALL:,} to {WORKBOOK_BIG:,} rows",
                 f"+{grown:.3g} MiB", f"{peaks[WORKBOOK_SMALL] / 1024:.3g} MiB", "",
                 "<= 8 MiB more", "pass" if grown <= 8 else "FAIL"))
    return rows


WINDOW_RUNS = 3
WINDOW_FIRST, WINDOW_BIG = 100_000, 1_000_000


def window_report(build, mode, source, cwd):
    out = subprocess.run([str(build / "bench" / "list_window_bench"), mode, source], cwd=cwd,
                         check=True, capture_output=True, text=True, timeout=300).stdout
    return {name: float(value) for name, value in (line.split() for line in out.splitlines())}


def window_rows(build):
    """The price-list window: first rows of a 100,000-row list, the GUI thread's longest
    turn while a million rows load and reprice, a scroll step, and memory beside the file."""
    maker = str(Path(__file__).resolve().parent / "make_list.py")
    with tempfile.TemporaryDirectory() as cwd:
        for rows in (WINDOW_FIRST, WINDOW_BIG):
            subprocess.run([sys.executable, maker, str(rows), f"lista-{rows}.csv"], cwd=cwd,
                           check=True)
        first = [window_report(build, "first-rows", f"lista-{WINDOW_FIRST}.csv", cwd)
                 for _ in range(WINDOW_RUNS * 2)]
        big = [window_report(build, "big", f"lista-{WINDOW_BIG}.csv", cwd)
               for _ in range(WINDOW_RUNS)]

    def median(reports, name):
        return statistics.median(report[name] for report in reports)

    first_ms = median(first, "first_rows_ms")
    rows = [(f"window: first rows of {WINDOW_FIRST:,} drawn (median)", f"{first_ms:.3g} ms",
             "", "", "<= 200 ms", "pass" if first_ms <= 200 else "FAIL")]
    for phase, what in (("load", "loading"), ("reprice", "repricing")):
        wall, cpu = median(big, f"{phase}_stall_ms"), median(big, f"{phase}_stall_cpu_ms")
        worst = max(report[f"{phase}_stall_ms"] for report in big)
        rows.append((f"window: longest GUI stall {what} {WINDOW_BIG:,} (median of runs)",
                     f"{wall:.3g} ms", "", "", "<= 16.7 ms", "pass" if wall <= FRAME_MS else "FAIL"))
        rows.append((f"window: ... in the worst of {WINDOW_RUNS} runs", f"{worst:.3g} ms",
                     "", "", "", ""))
        rows.append((f"window: ... GUI thread's own processor time in it (median)",
                     f"{cpu:.3g} ms", "", "", "", ""))
    sort_wall, sort_worst = median(big, "sort_stall_ms"), max(report["sort_stall_ms"] for report in big)
    rows.append((f"window: longest GUI stall sorting {WINDOW_BIG:,} by price (median)",
                 f"{sort_wall:.3g} ms", "", "", "<= 16.7 ms", "pass" if sort_wall <= FRAME_MS else "FAIL"))
    rows.append((f"window: ... in the worst of {WINDOW_RUNS} runs", f"{sort_worst:.3g} ms", "", "", "", ""))
    rows.append(("window: ... from the click to the rows sorted (median)",
                 f"{median(big, 'sort_ms'):.3g} ms", "", "", "", ""))
    scroll = median(big, "scroll_step_ms")
    rows.append(("window: longest scroll jump drawn (median)", f"{scroll:.3g} ms", "", "",
                 "<= 16.7 ms", "pass" if scroll <= FRAME_MS else "FAIL"))
    ratio = median(big, "peak_growth_kib") / median(big, "file_kib")
    rows.append((f"window: memory for {WINDOW_BIG:,} rows / file size",
                 f"{median(big, 'peak_growth_kib') / 1024:.3g} MiB",
                 f"{median(big, 'file_kib') / 1024:.3g} MiB", f"{ratio:.2f}", "<= 3x",
                 "pass" if ratio <= 3 else "FAIL"))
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
    if sys.argv[2:] == ["lista"]:
        rows += list_rows(build)
    elif sys.argv[2:] == ["libros"]:
        rows += workbook_rows(build)
    elif sys.argv[2:] == ["ventana"]:
        rows += window_rows(build)
    else:
        rows += (measure(build) + list_rows(build) + workbook_rows(build) + window_rows(build)
                 + core_rows(build))
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    for number, row in enumerate(rows):
        print("| " + " | ".join(cell.ljust(width) for cell, width in zip(row, widths)) + " |")
        if number == 0:
            print("| " + " | ".join("-" * width for width in widths) + " |")
    return 0 if all(row[5] != "FAIL" for row in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
