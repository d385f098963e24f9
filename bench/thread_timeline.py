#!/usr/bin/env python3
"""Timeline of one ringfold run by thread, from a perf recording.

    perf record -F 20000 -o run.data -- build/default/ringfold < answers
    bench/thread_timeline.py run.data [--step MS] [--from MS] [--to MS]

One line per step of time (0.5 ms unless --step), from the first sample: the main thread's kind of
work, then one letter per other thread that ran in the step. The kind is the one of most samples:
P reading rows (readPlainRow, readSlice), R reading the file (the kernel's copy out of the page
cache), M looking for line feeds, F page faults, o anything else; "." where the main thread did
not run. The last lines sum up the phase in which rows are read on threads (from the first to the
last step with P on a thread other than the main one): its length, the steps in which fewer than
two threads read rows, and how many of the main thread's R samples fall in steps in which four or
more threads read rows (reading the next block while the threads parse).
"""

import argparse
import collections
import subprocess

KINDS = (
    ("P", ("readPlainRow", "readSlice")),
    ("R", ("_copy_to_iter", "filemap_", "copy_page_to_iter", "copy_user")),
    ("M", ("memchr",)),
    ("F", ("clear_page", "exc_page_fault", "handle_mm_fault", "do_anonymous_page")),
)


def kind_of(symbol):
    for kind, parts in KINDS:
        if any(part in symbol for part in parts):
            return kind
    return "o"


def samples(data):
    text = subprocess.run(["perf", "script", "-i", data, "-F", "tid,time,ip,sym"],
                          capture_output=True, text=True, check=True).stdout
    for line in text.splitlines():
        fields = line.split()
        if len(fields) < 3:
            continue
        try:
            tid, time = int(fields[0]), float(fields[1].rstrip(":"))
        except ValueError:
            continue
        yield time, tid, kind_of(fields[3] if len(fields) > 3 else "?")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("data")
    parser.add_argument("--step", type=float, default=0.5, help="ms a line")
    parser.add_argument("--from", dest="start", type=float, default=0.0, help="first ms shown")
    parser.add_argument("--to", type=float, default=None, help="last ms shown")
    args = parser.parse_args()

    recorded = sorted(samples(args.data))
    if not recorded:
        raise SystemExit("no samples")
    first_time, main_tid = recorded[0][0], recorded[0][1]
    steps = collections.defaultdict(lambda: collections.defaultdict(collections.Counter))
    for time, tid, kind in recorded:
        steps[int((time - first_time) * 1000 / args.step)][tid][kind] += 1
    last_step = max(steps)

    def main_kind(step):
        counts = steps[step].get(main_tid)
        return counts.most_common(1)[0][0] if counts else "."

    def others(step):
        return sorted((counts.most_common(1)[0][0] for tid, counts in steps[step].items()
                       if tid != main_tid), reverse=True)

    end = last_step if args.to is None else min(last_step, int(args.to / args.step))
    for step in range(int(args.start / args.step), end + 1):
        print(f"{step * args.step:8.1f} ms  {main_kind(step)} | {''.join(others(step))}")

    parsing = [step for step in steps if "P" in others(step)]
    if not parsing:
        return
    phase = range(min(parsing), max(parsing) + 1)
    few = sum(1 for step in phase if others(step).count("P") < 2)
    reads = sum(steps[step][main_tid]["R"] for step in phase if main_tid in steps[step])
    overlapped = sum(steps[step][main_tid]["R"] for step in phase
                     if main_tid in steps[step] and others(step).count("P") >= 4)
    print(f"rows read on threads for {len(phase) * args.step:.1f} ms; fewer than 2 threads "
          f"reading rows in {few * args.step:.1f} ms of it; main thread's file reading: "
          f"{reads} samples, {overlapped} of them while 4 or more threads read rows")


if __name__ == "__main__":
    main()
