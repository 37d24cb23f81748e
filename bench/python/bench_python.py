#!/usr/bin/python3
"""The Python module's costs, in alternating rounds, medians printed.

    bench/python/bench_python.py BUILD [ROUNDS] [one|many ...]

one:  one default generation through heartsim.generate() against the
      library's own call for it (heartsim_generate and heartsim_signal_free
      of BUILD's libheartsim.so.0 through ctypes, in the same process), the
      two taken in turn within each round.
many: generate_many of 64 default records on 1, 2, 4 ... workers up to the
      processors (and 64), the order of the counts turned round each round;
      the speed-up of each count over one worker and its share of the ideal.

Runs with Debian's interpreter, whose numpy the module is built for.
"""
import ctypes
import os
import statistics
import sys
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
parts = sys.argv[3:] or ["one", "many"]
sys.path.insert(0, os.path.join(build, "python"))
import heartsim  # noqa: E402


class Params(ctypes.Structure):
    _fields_ = [(name, ctypes.c_int32 if isinstance(value, int) else ctypes.c_double)
                for name, value in heartsim.DEFAULTS.items()]


class Signal(ctypes.Structure):
    _fields_ = [("samples", ctypes.POINTER(ctypes.c_double)), ("count", ctypes.c_size_t),
                ("step", ctypes.c_double), ("wave", ctypes.POINTER(ctypes.c_int64) * 5),
                ("wave_count", ctypes.c_size_t * 5), ("alloc_fn", ctypes.c_void_p),
                ("alloc_user", ctypes.c_void_p)]


def seconds(fn):
    start = time.perf_counter()
    fn()
    return time.perf_counter() - start


def wall_and_cpu(fn):
    """Wall and CPU seconds (of every thread of the process) of one call."""
    wall, cpu = time.perf_counter(), time.process_time()
    fn()
    return time.perf_counter() - wall, time.process_time() - cpu


def one():
    lib = ctypes.CDLL(os.path.join(build, "generator", "libheartsim.so.0"))
    params, signal = Params(), Signal()
    lib.heartsim_default_params(ctypes.byref(params))

    def library():
        if lib.heartsim_generate(ctypes.byref(params), 0, ctypes.byref(signal), None) != 0:
            raise RuntimeError("heartsim_generate failed")
        lib.heartsim_signal_free(ctypes.byref(signal))

    library()
    heartsim.generate()
    lib_ms, py_ms, ratios = [], [], []
    for _ in range(rounds):
        a = statistics.median(seconds(library) for _ in range(5)) * 1e3
        b = statistics.median(seconds(heartsim.generate) for _ in range(5)) * 1e3
        lib_ms.append(a)
        py_ms.append(b)
        ratios.append(b / a)
    print("one default generation, medians of %d rounds of 5 calls each:" % rounds)
    print("  library (ctypes)   %7.2f ms  (rounds %.2f .. %.2f)" % (
        statistics.median(lib_ms), min(lib_ms), max(lib_ms)))
    print("  heartsim.generate  %7.2f ms  (rounds %.2f .. %.2f)" % (
        statistics.median(py_ms), min(py_ms), max(py_ms)))
    print("  Python / library   %7.3f x   (rounds %.3f .. %.3f)" % (
        statistics.median(ratios), min(ratios), max(ratios)))


def many():
    cores = os.cpu_count() or 1
    records = [{}] * 64
    counts = sorted({1, 2, 4, 8, 16, 32, cores, 64} - {c for c in (16, 32) if c > cores})
    heartsim.generate_many(records[:cores], workers=cores)
    times = {w: [] for w in counts}
    cpu = {w: [] for w in counts}
    for r in range(rounds):
        order = counts[r % len(counts):] + counts[:r % len(counts)]
        for w in order:
            t, c = wall_and_cpu(lambda: heartsim.generate_many(records, workers=w))
            times[w].append(t)
            cpu[w].append(c / len(records))
    one_worker = statistics.median(times[1])
    print("generate_many of 64 default records, %d processors, medians of %d rounds:" % (
        cores, rounds))
    print("  workers      time   speed-up   of the ideal   CPU a record"
          "   (ideal: min(workers, processors))")
    for w in counts:
        t = statistics.median(times[w])
        ideal = min(w, cores)
        print("  %7d  %7.3f s  %7.2f x  %9.2f    %7.2f ms" % (
            w, t, one_worker / t, one_worker / t / ideal, statistics.median(cpu[w]) * 1e3))


for part in parts:
    {"one": one, "many": many}[part]()
