#!/usr/bin/env python3
"""Times a batch of copies of one table on the command line, one table at a time against --jobs.

Called by bench/run.sh --batch with the binary and the table. Each run converts COPIES links to
the table in a fresh temporary directory (`ringfold -q -j J t1.txt ... tN.txt`), for J = 1 and
J = --jobs, interleaved run by run after a warm-up of each, and reports the median and min-max
wall time, the speed-up and the peak RSS (`/usr/bin/time -f %M`). Exits 1 when a run fails or
when the decadal files differ between the two (or from run to run).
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

GNU_TIME = "/usr/bin/time"


def run_batch(binary, table, copies, jobs):
    """One batch in a fresh directory: (wall seconds, peak RSS in KiB, md5 of every output)."""
    work = tempfile.mkdtemp(prefix="ringfold-batch-")
    try:
        names = []
        for k in range(1, copies + 1):
            name = "t%d.txt" % k
            os.symlink(os.path.abspath(table), os.path.join(work, name))
            names.append(name)
        peak_file = os.path.join(work, "peak")
        argv = [GNU_TIME, "-f", "%M", "-o", peak_file, binary, "-q", "-j", str(jobs)] + names
        start = time.perf_counter()
        status = subprocess.run(argv, cwd=work, stdout=subprocess.DEVNULL).returncode
        wall = time.perf_counter() - start
        if status != 0:
            raise SystemExit("ringfold -j %d ended with exit status %d" % (jobs, status))
        with open(peak_file) as f:
            peak = int(f.read().split()[-1])
        digests = []
        for name in names:
            with open(os.path.join(work, name + "_dec"), "rb") as f:
                digests.append(hashlib.md5(f.read()).hexdigest())
        return wall, peak, digests
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--table", required=True)
    parser.add_argument("--copies", type=int, default=8)
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    modes = (1, args.jobs)
    walls = {j: [] for j in modes}
    peaks = {j: [] for j in modes}
    expected = None
    for attempt in range(args.runs + 1):  # the first round warms up
        for jobs in modes:
            wall, peak, digests = run_batch(args.bin, args.table, args.copies, jobs)
            if expected is None:
                expected = digests
            if digests != expected or len(set(digests)) != 1:
                print("decadal files differ (-j %d): %s" % (jobs, digests), file=sys.stderr)
                return 1
            if attempt > 0:
                walls[jobs].append(wall)
                peaks[jobs].append(peak)

    size = os.path.getsize(args.table)
    print("batch of %d copies of %s (%.1f MB each), %d runs" %
          (args.copies, os.path.basename(args.table), size / 1e6, args.runs))
    for jobs in modes:
        w = walls[jobs]
        print("  -j %-2d median %7.1f ms (%.1f-%.1f)  peak %6.1f MiB" %
              (jobs, statistics.median(w) * 1e3, min(w) * 1e3, max(w) * 1e3,
               max(peaks[jobs]) / 1024))
    print("  speed-up -j %d over -j 1: %.2f" %
          (args.jobs, statistics.median(walls[1]) / statistics.median(walls[args.jobs])))
    print("  decadal file md5 %s, the same in every run" % expected[0])
    return 0


if __name__ == "__main__":
    sys.exit(main())
