#!/usr/bin/env python3
"""Makes the benchmark's inputs, deterministically: workloads.py FOLDER

  big/      400 files of 256 KiB (100 MiB), bytes from a fixed generator
  small1k/  1,000 files of 1 KiB
  small10k/ 10,000 files of 1 KiB
  programs/ 100 program files of about 256 KiB: dense fix-ups (every
            longword of text and data) and 3,000 symbols each
  sizes/N/  the first N files of big/, for the plot

A folder that is already complete is left as it is.
"""
import os
import random
import struct
import sys

KIB = 1024


def block(seed, size):
    return random.Random(seed).randbytes(size)


def fill(folder, count, size, seed):
    stamp = os.path.join(folder, ".complete")
    if os.path.exists(stamp):
        return
    os.makedirs(folder, exist_ok=True)
    base = block(seed, size + 4096)
    for i in range(count):
        offset = (i * 977) % 4096
        with open(os.path.join(folder, "f%05d.bin" % i), "wb") as f:
            f.write(base[offset:offset + size])
    open(stamp, "w").close()


def program(seed):
    rng = random.Random(seed)
    t, d, bss = 150_000, 16_000, 4_096
    segments = bytearray(rng.randbytes(t + d))
    # Every longword holds an offset into text, data or bss, and is fixed up.
    for o in range(0, t + d - 3, 4):
        segments[o:o + 4] = struct.pack(">I", rng.randrange(t + d + bss))
    symbols = b"".join(
        struct.pack(">8sHI", ("s%06d" % i).encode(), rng.choice((0xA200, 0x8400, 0x8100, 0xC000)),
                    rng.randrange(t + d + bss))
        for i in range(3000))
    stream = b"\x04" * ((t + d) // 4 - 1) + b"\x00"
    header = struct.pack(">HIIIIIIH", 0x601A, t, d, bss, len(symbols), 0, 0, 0)
    return header + bytes(segments) + symbols + struct.pack(">I", 0) + stream


def programs(folder, count):
    stamp = os.path.join(folder, ".complete")
    if os.path.exists(stamp):
        return
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        with open(os.path.join(folder, "p%03d.apl" % i), "wb") as f:
            f.write(program(i))
    open(stamp, "w").close()


def sizes(root, counts):
    for n in counts:
        folder = os.path.join(root, "sizes", str(n))
        if os.path.exists(os.path.join(folder, ".complete")):
            continue
        os.makedirs(folder, exist_ok=True)
        for i in range(n):
            name = "f%05d.bin" % i
            target = os.path.join(folder, name)
            if not os.path.exists(target):
                os.link(os.path.join(root, "big", name), target)
        open(os.path.join(folder, ".complete"), "w").close()


def main(root):
    fill(os.path.join(root, "big"), 400, 256 * KIB, 1)
    fill(os.path.join(root, "small1k"), 1000, KIB, 2)
    fill(os.path.join(root, "small10k"), 10000, KIB, 3)
    programs(os.path.join(root, "programs"), 100)
    sizes(root, (50, 100, 200, 400))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
