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
    info = medians(results, "info")
    r5 = info["brenlo-info image"] / info["cat image"]
    row("workload 5: brenlo-info list and verify / cat of the image", "%.2f (%.0f ms / %.0f ms)" % (r5, info["brenlo-info image"] * 1e3, info["cat image"] * 1e3), "<= 1.5", r5 <= 1.5)
    r5m = info["brenlo-info lanes"] / info["srec_cat merge"]
    row("workload 5: brenlo-info merge and verify lanes / srec_cat merge", "%.3f (%.0f ms / %.0f ms)" % (r5m, info["brenlo-info lanes"] * 1e3, info["srec_cat merge"] * 1e3), "< 1 (aim 0.1)", r5m < 1)
    verify = medians(results, "verify")
    r6 = verify["brenlo-info image and lanes"] / verify["cat image and lanes"]
    row("workload 6: brenlo-info image and sound lanes / cat of the three", "%.2f (%.0f ms / %.0f ms)" % (r6, verify["brenlo-info image and lanes"] * 1e3, verify["cat image and lanes"] * 1e3), "<= 2.5", r6 <= 2.5)
    r6s = verify["brenlo-info swapped lanes"] / verify["brenlo-info image and lanes"]
    row("workload 6: swapped lanes diagnosed / sound lanes verified", "%.2f (%.0f ms / %.0f ms)" % (r6s, verify["brenlo-info swapped lanes"] * 1e3, verify["brenlo-info image and lanes"] * 1e3), "<= 3", r6s <= 3)
    reads = medians(results, "reads")
    r6r = reads["three reads"] / reads["one read"]
    row("workload 6: three reads of each chip / one read", "%.2f (%.0f ms / %.0f ms)" % (r6r, reads["three reads"] * 1e3, reads["one read"] * 1e3), "<= 2", r6r <= 2)
    r6p = reads["swapped lanes -q --svg"] / reads["swapped lanes -q"]
    row("workload 6: swapped lanes with --svg / without", "%.2f (%.0f ms / %.0f ms)" % (r6p, reads["swapped lanes -q --svg"] * 1e3, reads["swapped lanes -q"] * 1e3), "<= 1.1", r6p <= 1.1)
    where = medians(results, "where")
    r7 = where["brenlo-info 1000 addresses"] / where["brenlo-info list"]
    row("workload 7: 1,000 addresses looked up / the image listed", "%.2f (%.0f ms / %.0f ms)" % (r7, where["brenlo-info 1000 addresses"] * 1e3, where["brenlo-info list"] * 1e3), "<= 2", r7 <= 2)
    empty = medians(results, "empty")
    for what in ("list -q", "list", "one address", "swapped lanes"):
        row("workload 8: a million empty records, " + what, "%.0f ms" % (empty[what] * 1e3), "(measured)", True)
    tiny = medians(results, "tiny")
    r9 = tiny["10000 addresses"] / tiny["list"]
    row("workload 9: 10,000 addresses in 20,000 programs / the image listed", "%.2f (%.0f ms / %.0f ms)" % (r9, tiny["10000 addresses"] * 1e3, tiny["list"] * 1e3), "(measured)", True)
    exported = medians(results, "export")
    r10 = exported["brenlo-info --export ihex"] / exported["srec_cat"]
    row("workload 10: --export ihex / srec_cat's conversion (100 MiB)", "%.2f (%.0f ms / %.0f ms)" % (r10, exported["brenlo-info --export ihex"] * 1e3, exported["srec_cat"] * 1e3), "<= 1", r10 <= 1)
    crash = medians(results, "crash")
    r12 = crash["brenlo-info --where-in"] / crash["brenlo-info list"]
    row("workload 12: a crash log's 10,000 addresses / the image listed", "%.2f (%.0f ms / %.0f ms)" % (r12, crash["brenlo-info --where-in"] * 1e3, crash["brenlo-info list"] * 1e3), "<= 2", r12 <= 2)
    diffed = medians(results, "diff")
    r11 = diffed["brenlo-info --diff"] / diffed["cmp -l"]
    row("workload 11: --diff of two 100 MiB releases / cmp -l", "%.2f (%.0f ms / %.0f ms)" % (r11, diffed["brenlo-info --diff"] * 1e3, diffed["cmp -l"] * 1e3), "<= 2", r11 <= 2)
    # 100 listings of 3,000 symbols each.
    symbols = 100 * 3000
    image_kib = os.path.getsize(os.path.join(work, "split.img")) / 1024
    empty_kib = os.path.getsize(os.path.join(work, "empty", "EMPTY.ABS")) / 1024
    records_kib = 1_000_000 * 16 / 1024
    for name, kib in memory.items():
        if name == "workload 8, swapped lanes":
            bound = 4096 + records_kib + empty_kib
            row("peak memory, " + name, "%.2f MiB" % (kib / 1024), "< 4 MiB + 16 bytes a record + the image (%.1f MiB)" % (bound / 1024), kib < bound)
        elif name.startswith("workload 8"):
            bound = 4096 + records_kib
            row("peak memory, " + name, "%.2f MiB" % (kib / 1024), "< 4 MiB + 16 bytes a record (%.1f MiB)" % (bound / 1024), kib < bound)
        elif name == "workload 9, 10000 addresses":
            # 20,000 records of 4 symbols each, and the answers.
            bound = 4096 + 20_000 * (16 + 4 * 64) / 1024
            row("peak memory, " + name, "%.2f MiB" % (kib / 1024), "< 4 MiB + 16 bytes a record + 64 a symbol (%.1f MiB)" % (bound / 1024), kib < bound)
        elif name == "workload 7, 1000 addresses":
            bound = 4096 + symbols * 64 / 1024
            row("peak memory, " + name, "%.2f MiB" % (kib / 1024), "< 4 MiB + 64 bytes a symbol (%.1f MiB)" % (bound / 1024), kib < bound)
        elif name == "workload 6, swapped lanes":
            row("peak memory, " + name, "%.2f MiB (image %.0f MiB)" % (kib / 1024, image_kib / 1024), "< 4 MiB + the image", kib < 4096 + image_kib)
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
