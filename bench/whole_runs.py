#!/usr/bin/env python3
"""Times whole ringfold runs against `cat FILE > /dev/null`, interleaved pair by pair.

Called by bench/run.sh with the binary and a list of FILE:COLUMNS[:FORMATS] inputs. For each
input and each of its output formats (both unless FORMATS names them, as "1" or "12"): a warm-up
pair, then N pairs of (ringfold run, cat run). Each ringfold run
gets a fresh temporary directory with a symbolic link to the table, so decadal files never
accumulate. Exits 1 when a conversion fails (exit status, missing output, or output that
differs between runs); timing targets are reported only.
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
RATIO_TARGET = 10.0
PEAK_TARGET_MIB = 24.0
LINEARITY_TARGET = 1.20  # faster MB/s over slower MB/s, medium against full
GNU_TIME = "/usr/bin/time"


class RunFailed(Exception):
    pass


def timed_child(argv, cwd=None, stdin_bytes=None, stderr=subprocess.DEVNULL):
    """Runs argv to its end; returns (wall seconds, exit status, peak RSS in KiB)."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.PIPE if stdin_bytes else None,
                             stdout=subprocess.DEVNULL, stderr=stderr)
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


def convert_once(binary, table, columns, fmt, wrapper=()):
    """One ringfold run in a fresh directory; returns (wall, peak KiB, output size, md5)."""
    work = tempfile.mkdtemp(prefix="ringfold-bench-")
    try:
        name = os.path.basename(table)
        os.symlink(os.path.abspath(table), os.path.join(work, name))
        with open(os.path.join(work, "stderr"), "wb") as err:
            wall, status, peak = timed_child([*wrapper, binary], cwd=work,
                                             stdin_bytes=answers(name, columns, fmt), stderr=err)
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


def peak_under_gnu_time(binary, table, columns, fmt):
    """Peak RSS in KiB as /usr/bin/time -f %M reports it, from one extra untimed run."""
    report = tempfile.NamedTemporaryFile(prefix="ringfold-bench-time-", delete=False)
    report.close()
    try:
        convert_once(binary, table, columns, fmt, wrapper=(GNU_TIME, "-f", "%M", "-o", report.name))
        with open(report.name) as f:
            return int(f.read().split()[-1])
    finally:
        os.unlink(report.name)


def measure(binary, table, columns, fmt, runs, warmup):
    for _ in range(warmup):
        convert_once(binary, table, columns, fmt)
        timed_child(["cat", table])
    ringfold, cat, peaks, digests = [], [], [], set()
    size = 0
    for _ in range(runs):
        wall, peak, size, digest = convert_once(binary, table, columns, fmt)
        ringfold.append(wall)
        peaks.append(peak)
        digests.add(digest)
        cat.append(timed_child(["cat", table])[0])
    if len(digests) != 1:
        raise RunFailed(f"{os.path.basename(table)} format {fmt}: output differs between runs")
    if os.access(GNU_TIME, os.X_OK):
        peak_kib, source = peak_under_gnu_time(binary, table, columns, fmt), "time -f %M"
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
        "input": os.path.basename(table), "format": fmt, "ringfold": ringfold, "cat": cat,
        "ratios": ratios, "mbps": file_mb / statistics.median(ringfold),
        "peak_mib": peak_kib / 1024, "peak_source": source, "out_size": size,
        "md5": digests.pop(),
    }


def spread(values, scale=1000.0, fmt="{:.1f}"):
    return (fmt.format(statistics.median(values) * scale) + " [" + fmt.format(min(values) * scale)
            + "-" + fmt.format(max(values) * scale) + "]")


def verdict(ok):
    return "met" if ok else "MISSED"


def report(results, runs, warmup):
    print(f"\n{runs} timed pair(s) after {warmup} warm-up pair(s) per input and format; "
          "times in ms as median [min-max]; ratio = ringfold/cat per pair; MB = 10^6 bytes")
    header = (f"{'input':<12}{'fmt':>4}  {'ringfold ms':<24}{'cat ms':<20}{'ratio':<22}"
              f"{'MB/s':>8}{'peak MiB':>10}  output bytes, md5")
    print(header)
    print("-" * len(header))
    for r in results:
        print(f"{r['input']:<12}{r['format']:>4}  {spread(r['ringfold']):<24}{spread(r['cat']):<20}"
              f"{spread(r['ratios'], 1.0, '{:.2f}'):<22}{r['mbps']:>8.1f}{r['peak_mib']:>10.1f}"
              f"  {r['out_size']}, {r['md5']}")
    print(f"peak RSS from: {', '.join(sorted({r['peak_source'] for r in results}))}")

    print("\nTargets (full-size table, medians):")
    by_key = {(r["input"], r["format"]): r for r in results}
    for fmt in FORMATS:
        full = by_key.get(("full.txt", fmt))
        medium = by_key.get(("medium.txt", fmt))
        if full is None:
            print(f"  format {fmt}: not checked (no full-size table in this run)")
            continue
        ratio = statistics.median(full["ratios"])
        print(f"  format {fmt}: ratio to cat {ratio:.2f} <= {RATIO_TARGET:g}: "
              f"{verdict(ratio <= RATIO_TARGET)}")
        print(f"  format {fmt}: peak {full['peak_mib']:.1f} MiB <= {PEAK_TARGET_MIB:g} MiB: "
              f"{verdict(full['peak_mib'] <= PEAK_TARGET_MIB)}")
        if medium is not None:
            fast, slow = max(full["mbps"], medium["mbps"]), min(full["mbps"], medium["mbps"])
            print(f"  format {fmt}: MB/s medium {medium['mbps']:.1f} vs full {full['mbps']:.1f}, "
                  f"within 20%: {verdict(fast <= slow * LINEARITY_TARGET)}")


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
    parser.add_argument("inputs", nargs="+",
                        help="FILE:COLUMNS[:FORMATS] (year column included; formats 1, 2 or 12)")
    options = parser.parse_args()
    binary = os.path.abspath(options.bin)

    results = []
    try:
        for entry in options.inputs:
            table, columns, formats = parse_entry(entry)
            for fmt in formats:
                print(f"timing {os.path.basename(table)} format {fmt} ...", flush=True)
                results.append(measure(binary, table, columns, fmt, options.runs,
                                       options.warmup))
    except RunFailed as failure:
        print(f"conversion failed: {failure}", file=sys.stderr)
        return 1
    report(results, options.runs, options.warmup)
    return 0


if __name__ == "__main__":
    sys.exit(main())
