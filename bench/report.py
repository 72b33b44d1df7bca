#!/usr/bin/env python3
"""Turns bench/run's results into the table of ratios, the targets and a plot.

    report.py RESULTS_FOLDER WORK_FOLDER [--enforce]

With --enforce a missed target makes the exit status 1.
"""
import json
import os
import platform
import subprocess
import sys


def medians(results, name):
    with open(os.path.join(results, name + ".json")) as f:
        return {r["command"]: r["median"] for r in json.load(f)["results"]}


def machine():
    cpu = "unknown CPU"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    return "%s, %d cores, %s %s" % (cpu, os.cpu_count() or 0, platform.system(), platform.release())


def main(results, work, enforce):
    copy = medians(results, "copy")
    lanes = medians(results, "lanes")
    scale = medians(results, "scale")
    programs = medians(results, "programs")
    memory = {}
    for line in open(os.path.join(results, "memory.txt")):
        if line.startswith("Command exited"):  # /usr/bin/time on a run that found faults
            continue
        name, kib = line.rsplit(" ", 1)
        memory[name] = int(kib)

    rows = []
    checks = []

    def row(what, value, target, ok):
        rows.append("| %s | %s | %s | %s |" % (what, value, target, "met" if ok else "MISSED"))
        checks.append(ok)

    r1 = copy["brenlo"] / copy["cat"]
    row("workload 1: brenlo / cat (400 x 256 KiB)", "%.2f (%.0f ms / %.0f ms)" % (r1, copy["brenlo"] * 1e3, copy["cat"] * 1e3), "<= 1.5", r1 <= 1.5)
    r2 = lanes["brenlo -s"] / lanes["objcopy pair"]
    row("workload 2: brenlo -s / objcopy pair", "%.2f (%.0f ms / %.0f ms)" % (r2, lanes["brenlo -s"] * 1e3, lanes["objcopy pair"] * 1e3), "<= 0.5", r2 <= 0.5)
    r2s = lanes["brenlo -s"] / lanes["srec_cat pair"]
    row("workload 2: brenlo -s / srec_cat pair", "%.2f (%.0f ms / %.0f ms)" % (r2s, lanes["brenlo -s"] * 1e3, lanes["srec_cat pair"] * 1e3), "(for comparison)", True)
    disk = medians(results, "lanes-disk")
    r2d = disk["brenlo -s"] / disk["objcopy pair"]
    row("workload 2, outputs on disk: brenlo -s / objcopy pair", "%.2f (%.0f ms / %.0f ms)" % (r2d, disk["brenlo -s"] * 1e3, disk["objcopy pair"] * 1e3), "(for comparison)", True)
    r3 = scale["10000 files"] / scale["1000 files"]
    row("workload 3: 10,000 files / 1,000 files", "%.2f (%.1f ms / %.1f ms)" % (r3, scale["10000 files"] * 1e3, scale["1000 files"] * 1e3), "<= 11", r3 <= 11)
    r4 = programs["brenlo (convert)"] / programs["cat"]
    row("workload 4: conversion / cat (100 programs)", "%.2f (%.0f ms / %.0f ms)" % (r4, programs["brenlo (convert)"] * 1e3, programs["cat"] * 1e3), "<= 3", r4 <= 3)
    r4r = programs["brenlo -r (store)"] / programs["cat"]
    row("workload 4: brenlo -r / cat", "%.2f" % r4r, "(measured)", True)
    # The reader at the device's size.
    verify = medians(results, "device-verify")

    def ratio(what, value, than, target, limit, digits=2):
        r = value / than
        row(what, "%.*f (%.1f ms / %.1f ms)" % (digits, r, value * 1e3, than * 1e3),
            "<= %s" % target, r <= limit)

    ratio("reader 1: list and verify the 16 MiB image / cat of it", verify["list and verify"],
          verify["cat image"], "1.5", 1.5)
    ratio("reader 1: the image and its two lanes / cat of the three", verify["image and lanes"],
          verify["cat of the three"], "2.5", 2.5)
    ratio("reader 1: swapped lanes diagnosed / sound lanes verified", verify["swapped lanes"],
          verify["image and lanes"], "3", 3)
    ratio("reader 1: three reads of each chip / one read", verify["three reads"],
          verify["image and lanes"], "2", 2)
    merge = medians(results, "device-merge")
    ratio("reader 2: the lanes merged and walked / srec_cat -unsplit", merge["brenlo-info lanes"],
          merge["srec_cat -unsplit"], "0.1", 0.1, 3)
    exported = medians(results, "device-export")
    ratio("reader 3: --export ihex / srec_cat's conversion", exported["brenlo-info --export ihex"],
          exported["srec_cat -intel"], "0.2", 0.2, 3)
    text = medians(results, "device-text")
    ratio("reader 8: the 16 MiB image in Intel HEX listed and verified / srec_cat's conversion of it to binary",
          text["brenlo-info, Intel HEX"], text["srec_cat to binary"], "1.5", 1.5)
    diffed = medians(results, "device-diff")
    ratio("reader 4: --diff, one byte changed / cmp -l", diffed["brenlo-info --diff"],
          diffed["cmp -l"], "1", 1)
    where = medians(results, "device-where")
    ratio("reader 5: a crash log's 10,000 addresses / llvm-symbolizer of them",
          where["brenlo-info --where-in"], where["llvm-symbolizer"], "0.5", 0.5)
    ratio("reader 5: the crash log with --disassemble 3 / without", where["brenlo-info --where-in --disassemble 3"],
          where["brenlo-info --where-in"], "3", 3)
    row("reader 5: the image of 100 programs listed", "%.1f ms" % (where["brenlo-info list"] * 1e3),
        "(measured)", True)
    released = medians(results, "device-releases")
    ratio("reader 7: which of 100 images two chips hold / cat of the images",
          released["brenlo-info --releases"], released["cat of the images"], "2", 2)
    row("reader 7: the same with the upper chip shifted (every lane diagnosed)",
        "%.0f ms" % (released["brenlo-info --releases, a chip shifted"] * 1e3), "(measured)", True)
    empty = medians(results, "empty")
    for what in ("list -q", "list", "swapped lanes"):
        row("reader 6: a million empty records, " + what, "%.0f ms" % (empty[what] * 1e3),
            "(measured)", True)
    for name, kib in memory.items():
        if name.startswith("reader "):
            what, inputs = name[len("reader "):].split("|")
            bound = 3 * int(inputs) / 1024 + 16 * 1024
            row("peak memory of the reader, " + what, "%.1f MiB (inputs %.1f MiB)" % (kib / 1024, int(inputs) / 2**20),
                "<= 3 x inputs + 16 MiB (%.0f MiB)" % (bound / 1024), kib <= bound)
        else:
            row("peak memory, " + name, "%.2f MiB" % (kib / 1024), "< 4 MiB", kib < 4096)

    table = "\n".join(["| measure | value (medians) | target | |", "|---|---|---|---|"] + rows)

    # Time against image size.
    data = os.path.join(work, "time-vs-size.dat")
    peers = ["brenlo", "cat", "brenlo -s", "objcopy pair", "srec_cat pair"]
    with open(data, "w") as f:
        f.write("# MiB " + " ".join('"%s"' % p for p in peers) + "\n")
        for n in (50, 100, 200, 400):
            m = medians(results, "size%d" % n)
            size = os.path.getsize(os.path.join(work, "size%d.img" % n)) / 2**20
            f.write("%.1f %s\n" % (size, " ".join("%.4f" % m[p] for p in peers)))
    png = os.path.join(work, "time-vs-size.png")
    plot = "; ".join(
        ['set terminal png size 800,500 noenhanced', 'set output "%s"' % png, 'set key top left',
         'set logscale y',
         'set xlabel "image size (MiB)"', 'set ylabel "time (s, median, log scale)"', 'set grid',
         "plot " + ", ".join('"%s" using 1:%d with linespoints title "%s"' % (data, i + 2, p) for i, p in enumerate(peers))])
    subprocess.run(["gnuplot", "-e", plot], check=True)

    report = "\n".join([
        "Machine: " + machine(), "",
        table, "",
        "Plot: " + png, ""])
    with open(os.path.join(work, "report.md"), "w") as f:
        f.write(report)
    print(report)
    if not all(checks):
        print("some targets were missed")
        if enforce:
            sys.exit(1)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ["--enforce"]):
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3:] == ["--enforce"])
