#!/usr/bin/env python3
"""Times whole ringfold runs against `cat FILE > /dev/null`, interleaved pair by pair.

Called by bench/run.sh with the binary and a list of FILE:COLUMNS[:FORMATS] inputs. For each
input and each of its output formats (both unless FORMATS names them, as "1" or "12"), in two
modes (rows read on one thread, RINGFOLD_THREADS=1, and the default choice of threads): a warm-up
pair, then N pairs of (ringfold run, cat run). Each ringfold run
gets a fresh temporary directory with a symbolic link to the table, so decadal files never
accumulate. Exits 1 when a conversion fails (exit status, missing output, or output that
differs between runs or between the modes); timing targets are reported only.

With --floor, each input and format also gets a row "floor": bench/floor_run.cpp timed against
cat the same way, doing the system work of a one-thread run (reading the table in the same
blocks, filling a table block of the same size, writing and writing through a file of the
decadal file's size) with nothing computed, which bounds from below what any conversion takes.
"""

import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PAD = "-99.999"
FORMATS = (1, 2)
# Mode name, RINGFOLD_THREADS value (None: not set), ratio target, peak target in MiB.
MODES = (("1 thread", "1", 8.0, 24.0), ("default", None, 4.0, 64.0))
LINEARITY_TARGET = 1.20  # faster MB/s over slower MB/s, medium against full
GNU_TIME = "/usr/bin/time"


class RunFailed(Exception):
    pass


def timed_child(argv, cwd=None, stdin_bytes=None, stderr=subprocess.DEVNULL, threads=None):
    """Runs argv to its end; returns (wall seconds, exit status, peak RSS in KiB)."""
    env = dict(os.environ)
    env.pop("RINGFOLD_THREADS", None)
    if threads is not None:
        env["RINGFOLD_THREADS"] = threads
    start = time.perf_counter()
    child = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.PIPE if stdin_bytes else None,
                             stdout=subprocess.DEVNULL, stderr=stderr, env=env)
    if stdin_bytes:
        try:
            child.stdin.write(stdin_bytes)
            child.stdin.close()
        except BrokenPipeError:
            pass
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    return wall, child.returncode, usage.ru_maxrss


def answers(name, columns, fmt):
    # name, column count, pad value, output format, scaling factor, Return for the pause
    return f"{name}\n{columns}\n{PAD}\n{fmt}\n1\n\n".encode()


def md5_of(path):
    digest = hashlib.md5()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def convert_once(binary, table, columns, fmt, threads, wrapper=()):
    """One ringfold run in a fresh directory; returns (wall, peak KiB, output size, md5)."""
    work = tempfile.mkdtemp(prefix="ringfold-bench-")
    try:
        name = os.path.basename(table)
        os.symlink(os.path.abspath(table), os.path.join(work, name))
        with open(os.path.join(work, "stderr"), "wb") as err:
            wall, status, peak = timed_child([*wrapper, binary], cwd=work,
                                             stdin_bytes=answers(name, columns, fmt), stderr=err,
                                             threads=threads)
        output = os.path.join(work, name + "_dec")
        if status != 0 or not os.path.exists(output):
            with open(os.path.join(work, "stderr"), "rb") as err:
                message = err.read().decode(errors="replace").strip()
            raise RunFailed(f"{name} format {fmt}: exit status {status}, "
                            f"output {'present' if os.path.exists(output) else 'missing'}"
                            + (f"\n{message}" if message else ""))
        return wall, peak, os.path.getsize(output), md5_of(output)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def peak_under_gnu_time(binary, table, columns, fmt, threads):
    """Peak RSS in KiB as /usr/bin/time -f %M reports it, from one extra untimed run."""
    report = tempfile.NamedTemporaryFile(prefix="ringfold-bench-time-", delete=False)
    report.close()
    try:
        convert_once(binary, table, columns, fmt, threads,
                     wrapper=(GNU_TIME, "-f", "%M", "-o", report.name))
        with open(report.name) as f:
            return int(f.read().split()[-1])
    finally:
        os.unlink(report.name)


def data_rows(table):
    with open(table, "rb") as f:
        return max(sum(block.count(b"\n") for block in iter(lambda: f.read(1 << 20), b"")) - 1, 0)


def floor_once(floor_binary, table, table_bytes, out_size):
    """One floor run in a fresh directory; returns its wall time."""
    work = tempfile.mkdtemp(prefix="ringfold-bench-floor-")
    try:
        wall, status, _ = timed_child([floor_binary, os.path.abspath(table), str(table_bytes),
                                       os.path.join(work, "floor_dec"), str(out_size)])
        if status != 0:
            raise RunFailed(f"floor run of {os.path.basename(table)}: exit status {status}")
        return wall
    finally:
        shutil.rmtree(work, ignore_errors=True)


def measure_floor(floor_binary, table, columns, fmt, out_size, runs, warmup):
    table_bytes = 4 * columns * data_rows(table)
    for _ in range(warmup):
        floor_once(floor_binary, table, table_bytes, out_size)
        timed_child(["cat", table])
    floor, cat = [], []
    for _ in range(runs):
        floor.append(floor_once(floor_binary, table, table_bytes, out_size))
        cat.append(timed_child(["cat", table])[0])
    file_mb = os.path.getsize(table) / 1e6
    return {
        "input": os.path.basename(table), "format": fmt, "mode": "floor", "ringfold": floor,
        "cat": cat, "file_mb": file_mb, "ratios": [f / c for f, c in zip(floor, cat)],
        "mbps": file_mb / statistics.median(floor), "peak_mib": float("nan"),
        "peak_source": None, "out_size": out_size, "md5": "-",
    }


def measure(binary, table, columns, fmt, mode, runs, warmup):
    threads = mode[1]
    for _ in range(warmup):
        convert_once(binary, table, columns, fmt, threads)
        timed_child(["cat", table])
    ringfold, cat, peaks, digests = [], [], [], set()
    size = 0
    for _ in range(runs):
        wall, peak, size, digest = convert_once(binary, table, columns, fmt, threads)
        ringfold.append(wall)
        peaks.append(peak)
        digests.add(digest)
        cat.append(timed_child(["cat", table])[0])
    if len(digests) != 1:
        raise RunFailed(f"{os.path.basename(table)} format {fmt}: output differs between runs")
    if os.access(GNU_TIME, os.X_OK):
        peak_kib, source = peak_under_gnu_time(binary, table, columns, fmt, threads), "time -f %M"
    else:
        # A child's maximum RSS starts at the size of the Python process that forked it, so a
        # figure no larger than that of a child doing nothing only bounds the peak from above.
        peak_kib, source = max(peaks), "getrusage"
        floor = timed_child(["true"])[2]
        if peak_kib <= floor:
            source = "getrusage, upper bound"
    ratios = [r / c for r, c in zip(ringfold, cat)]
    file_mb = os.path.getsize(table) / 1e6
    return {
        "input": os.path.basename(table), "format": fmt, "mode": mode[0], "ringfold": ringfold,
        "cat": cat, "file_mb": file_mb,
        "ratios": ratios, "mbps": file_mb / statistics.median(ringfold),
        "peak_mib": peak_kib / 1024, "peak_source": source, "out_size": size,
        "md5": digests.pop(),
    }


def decadal_of(binary, table, columns, fmt, work):
    """The decadal file of the table, converted once into `work`, for --to-table to read."""
    name = os.path.basename(table)
    os.symlink(os.path.abspath(table), os.path.join(work, name))
    _, status, _ = timed_child([binary], cwd=work, stdin_bytes=answers(name, columns, fmt),
                               threads="1")
    output = os.path.join(work, name + "_dec")
    if status != 0 or not os.path.exists(output):
        raise RunFailed(f"{name} format {fmt}: no decadal file for --to-table")
    return output


def to_table_once(binary, decadal, wrapper=()):
    """One ringfold --to-table run in a fresh directory; returns (wall, peak KiB, size, md5)."""
    work = tempfile.mkdtemp(prefix="ringfold-bench-")
    try:
        name = os.path.basename(decadal)
        os.symlink(os.path.abspath(decadal), os.path.join(work, name))
        wall, status, peak = timed_child([*wrapper, binary, "-q", "--to-table", name], cwd=work,
                                         threads="1")
        output = os.path.join(work, name + "_table.txt")
        if status != 0 or not os.path.exists(output):
            raise RunFailed(f"{name}: --to-table exit status {status}")
        return wall, peak, os.path.getsize(output), md5_of(output)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def measure_to_table(binary, table, columns, fmt, runs, warmup):
    """--to-table of the table's decadal file against cat of that file, as measure does."""
    work = tempfile.mkdtemp(prefix="ringfold-bench-decadal-")
    try:
        decadal = decadal_of(binary, table, columns, fmt, work)
        for _ in range(warmup):
            to_table_once(binary, decadal)
            timed_child(["cat", decadal])
        walls, cat, peaks, digests = [], [], [], set()
        size = 0
        for _ in range(runs):
            wall, peak, size, digest = to_table_once(binary, decadal)
            walls.append(wall)
            peaks.append(peak)
            digests.add(digest)
            cat.append(timed_child(["cat", decadal])[0])
        peak_kib, source = max(peaks), "getrusage"
        if os.access(GNU_TIME, os.X_OK):
            report_file = tempfile.NamedTemporaryFile(prefix="ringfold-bench-time-", delete=False)
            report_file.close()
            try:
                to_table_once(binary, decadal, wrapper=(GNU_TIME, "-f", "%M", "-o", report_file.name))
                with open(report_file.name) as f:
                    peak_kib, source = int(f.read().split()[-1]), "time -f %M"
            finally:
                os.unlink(report_file.name)
        file_mb = os.path.getsize(decadal) / 1e6
        return {
            "input": os.path.basename(table), "format": fmt, "mode": "to-table",
            "ringfold": walls, "cat": cat, "file_mb": file_mb,
            "ratios": [r / c for r, c in zip(walls, cat)],
            "mbps": file_mb / statistics.median(walls), "peak_mib": peak_kib / 1024,
            "peak_source": source, "out_size": size, "md5": digests.pop(),
        }
    finally:
        shutil.rmtree(work, ignore_errors=True)


def spread(values, scale=1000.0, fmt="{:.1f}"):
    return (fmt.format(statistics.median(values) * scale) + " [" + fmt.format(min(values) * scale)
            + "-" + fmt.format(max(values) * scale) + "]")


def verdict(ok):
    return "met" if ok else "MISSED"


def report(results, runs, warmup, startup):
    print(f"\n{runs} timed pair(s) after {warmup} warm-up pair(s) per input, format and mode; "
          "times in ms as median [min-max]; ratio = ringfold/cat per pair; MB = 10^6 bytes")
    header = (f"{'input':<12}{'fmt':>4} {'mode':<9} {'ringfold ms':<24}{'cat ms':<20}"
              f"{'ratio':<22}{'MB/s':>8}{'peak MiB':>10}  output bytes, md5")
    print(header)
    print("-" * len(header))
    for r in results:
        print(f"{r['input']:<12}{r['format']:>4} {r['mode']:<9} {spread(r['ringfold']):<24}"
              f"{spread(r['cat']):<20}{spread(r['ratios'], 1.0, '{:.2f}'):<22}{r['mbps']:>8.1f}"
              f"{r['peak_mib']:>10.1f}  {r['out_size']}, {r['md5']}")
    sources = sorted({r["peak_source"] for r in results if r["peak_source"]})
    print(f"peak RSS from: {', '.join(sources)}")
    if startup is not None:
        print(f"start-up (a run of a table of one row): {startup * 1000:.1f} ms")

    print("\nTargets (full-size table, medians):")
    by_key = {(r["input"], r["format"], r["mode"]): r for r in results}
    for name, _, ratio_target, peak_target in MODES:
        for fmt in FORMATS:
            full = by_key.get(("full.txt", fmt, name))
            medium = by_key.get(("medium.txt", fmt, name))
            label = f"{name}, format {fmt}"
            if full is None:
                print(f"  {label}: not checked (no full-size table in this run)")
                continue
            ratio = statistics.median(full["ratios"])
            print(f"  {label}: ratio to cat {ratio:.2f} <= {ratio_target:g}: "
                  f"{verdict(ratio <= ratio_target)}")
            floor = by_key.get(("full.txt", fmt, "floor"))
            if floor is not None:
                print(f"  {label}: (floor, nothing computed: {statistics.median(floor['ratios']):.2f}"
                      " x cat)")
            print(f"  {label}: peak {full['peak_mib']:.1f} MiB <= {peak_target:g} MiB: "
                  f"{verdict(full['peak_mib'] <= peak_target)}")
            if medium is None:
                continue
            fast, slow = max(full["mbps"], medium["mbps"]), min(full["mbps"], medium["mbps"])
            print(f"  {label}: MB/s medium {medium['mbps']:.1f} vs full {full['mbps']:.1f}, "
                  f"within 20%: {verdict(fast <= slow * LINEARITY_TARGET)}")
            if startup is not None:
                rates = [r["file_mb"] / max(statistics.median(r["ringfold"]) - startup, 1e-6)
                         for r in (medium, full)]
                fast, slow = max(rates), min(rates)
                print(f"  {label}: without start-up, MB/s medium {rates[0]:.1f} vs full "
                      f"{rates[1]:.1f}, within 20%: {verdict(fast <= slow * LINEARITY_TARGET)}")


    print("\n--to-table of the full table's decadal file (one thread; MB/s of the decadal file) "
          "against converting the full table on one thread:")
    for fmt in FORMATS:
        back = by_key.get(("full.txt", fmt, "to-table"))
        conversion = by_key.get(("full.txt", fmt, MODES[0][0]))
        if back is None or conversion is None:
            print(f"  format {fmt}: not checked (no full-size table in this run)")
            continue
        back_ms = statistics.median(back["ringfold"]) * 1000
        conversion_ms = statistics.median(conversion["ringfold"]) * 1000
        print(f"  format {fmt}: {back_ms:.1f} ms <= {conversion_ms:.1f} ms: "
              f"{verdict(back_ms <= conversion_ms)}; peak {back['peak_mib']:.1f} MiB <= "
              f"{conversion['peak_mib']:.1f} MiB: "
              f"{verdict(back['peak_mib'] <= conversion['peak_mib'])}")


def parse_entry(entry):
    """FILE:COLUMNS or FILE:COLUMNS:FORMATS as (file, column count, formats)."""
    parts = entry.rsplit(":", 2)
    if len(parts) == 3 and parts[1].isdigit():
        return parts[0], int(parts[1]), [int(f) for f in parts[2]]
    table, columns = entry.rsplit(":", 1)
    return table, int(columns), list(FORMATS)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--startup", help="FILE:COLUMNS of a tiny table, timed for start-up")
    parser.add_argument("--floor", help="the ringfold_floor binary: time the floor too")
    parser.add_argument("inputs", nargs="+",
                        help="FILE:COLUMNS[:FORMATS] (year column included; formats 1, 2 or 12)")
    options = parser.parse_args()
    binary = os.path.abspath(options.bin)

    results = []
    startup = None
    try:
        if options.startup:
            table, columns = options.startup.rsplit(":", 1)
            startup = statistics.median(
                convert_once(binary, table, int(columns), 1, None)[0]
                for _ in range(max(options.runs, 3)))
        for entry in options.inputs:
            table, columns, formats = parse_entry(entry)
            for fmt in formats:
                for mode in MODES:
                    print(f"timing {os.path.basename(table)} format {fmt}, {mode[0]} ...",
                          flush=True)
                    results.append(measure(binary, table, columns, fmt, mode, options.runs,
                                           options.warmup))
                if results[-1]["md5"] != results[-2]["md5"]:
                    raise RunFailed(f"{os.path.basename(table)} format {fmt}: output differs "
                                    "between one thread and the default")
                conversion_size = results[-1]["out_size"]
                if not os.path.basename(table).startswith("ca667"):
                    print(f"timing {os.path.basename(table)} format {fmt}, --to-table ...",
                          flush=True)
                    results.append(measure_to_table(binary, table, columns, fmt, options.runs,
                                                    options.warmup))
                if options.floor:
                    print(f"timing {os.path.basename(table)} format {fmt}, floor ...", flush=True)
                    results.append(measure_floor(os.path.abspath(options.floor), table, columns,
                                                 fmt, conversion_size, options.runs,
                                                 options.warmup))
    except RunFailed as failure:
        print(f"conversion failed: {failure}", file=sys.stderr)
        return 1
    report(results, options.runs, options.warmup, startup)
    return 0


if __name__ == "__main__":
    sys.exit(main())
