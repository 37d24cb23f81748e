#!/usr/bin/python3
"""Whole default heartsim runs of two builds side by side, in alternating rounds.

    bench/generator/bench_heartsim_runs.py HEARTSIM_A HEARTSIM_B [ROUNDS]

Each round runs A ten times, then B ten times (the first round B first),
output to /dev/null, and keeps each program's median wall time; printed
are the medians and ranges over the rounds and B's time over A's. Both
programs' default output is compared first, byte for byte.
"""
import hashlib
import statistics
import subprocess
import sys
import time

a, b = sys.argv[1], sys.argv[2]
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 7

digests = {p: hashlib.sha256(subprocess.run([p], check=True, capture_output=True).stdout).hexdigest()
           for p in (a, b)}
if digests[a] != digests[b]:
    sys.exit("the two programs' default outputs differ")
print("default output of both: sha256 %s" % digests[a])


def run_ms(program):
    with open("/dev/null", "wb") as sink:
        start = time.perf_counter()
        subprocess.run([program], check=True, stdout=sink)
        return (time.perf_counter() - start) * 1e3


times = {a: [], b: []}
ratios = []
for r in range(rounds):
    order = (b, a) if r == 0 else (a, b)
    for p in order:
        times[p].append(statistics.median(run_ms(p) for _ in range(10)))
    ratios.append(times[b][-1] / times[a][-1])
for label, p in (("A", a), ("B", b)):
    print("%s %-40s %6.1f ms  (rounds %.1f .. %.1f)" % (
        label, p, statistics.median(times[p]), min(times[p]), max(times[p])))
print("B / A  %.3f  (rounds %.3f .. %.3f)" % (statistics.median(ratios), min(ratios), max(ratios)))
