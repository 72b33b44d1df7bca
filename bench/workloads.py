#!/usr/bin/env python3
"""Makes the benchmark's inputs, deterministically: workloads.py FOLDER

  big/      400 files of 256 KiB (100 MiB), bytes from a fixed generator
  small1k/  1,000 files of 1 KiB
  small10k/ 10,000 files of 1 KiB
  programs/ 100 program files of about 256 KiB: dense fix-ups (every
            longword of text and data) and 3,000 symbols each
  sizes/N/  the first N files of big/, for the plot
  empty/    an image of 1,000,000 empty records (32 MB) and its two lanes,
            made as brenlo writes them
  hostile/  1,000,000 empty records of other names (OTHER.ABS), the same
            behind two bytes of damage each (DAMAGED.ABS, 34 MB, and its
            lanes), and a fault every dozen bytes (DENSE.ABS, 36 MB: damage,
            then a record of a name without its NUL whose body begins as a
            converted program's, too short to be one); and a text of two
            million addresses for --where-in (ADDRESSES.TXT, 18 MB: each
            line 0x206000)
  device/files/  64 files of 256 KiB less a record header: packed, an image
            of exactly 16 MiB (the device's address space), lanes of 8 MiB
  releases/ 100 images of 1 MiB (four records each), the two 512 KiB lanes
            of one of them (releases/chips/R.UPR, R.LWR) and its upper lane
            burned 16 bytes up (SHIFTED.UPR)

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


def program(seed, t=150_000, d=16_000, bss=4_096, symbols=3000):
    rng = random.Random(seed)
    segments = bytearray(rng.randbytes(t + d))
    # Every longword holds an offset into text, data or bss, and is fixed up.
    for o in range(0, t + d - 3, 4):
        segments[o:o + 4] = struct.pack(">I", rng.randrange(t + d + bss))
    # Each symbol's value lies in its section (offsets from the text's
    # start, as a linker writes them); constants anywhere.
    ranges = {0xA200: (0, t), 0x8400: (t, t + d), 0x8100: (t + d, t + d + bss),
              0xC000: (0, t + d + bss)}
    kinds = [rng.choice(tuple(ranges)) for _ in range(symbols)]
    table = b"".join(
        struct.pack(">8sHI", ("s%06d" % i).encode(), kind, rng.randrange(*ranges[kind]))
        for i, kind in enumerate(kinds))
    stream = b"\x04" * ((t + d) // 4 - 1) + b"\x00"
    header = struct.pack(">HIIIIIIH", 0x601A, t, d, bss, len(table), 0, 0, 0)
    return header + bytes(segments) + table + struct.pack(">I", 0) + stream


def programs(folder, count, name="p%03d.apl", **shape):
    stamp = os.path.join(folder, ".complete")
    if os.path.exists(stamp):
        return
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        with open(os.path.join(folder, name % i), "wb") as f:
            f.write(program(i, **shape))
    open(stamp, "w").close()


def empty_records(folder, count):
    stamp = os.path.join(folder, ".complete")
    if os.path.exists(stamp):
        return
    os.makedirs(folder, exist_ok=True)
    # Each record: its name and NUL in 20 bytes, a time, size 0, "Vaxo".
    image = b"".join(("e%07d" % i).encode().ljust(20, b"\0") + struct.pack(">II", 0x5F000000, 0)
                     + b"Vaxo" for i in range(count))
    for name, data in (("EMPTY.ABS", image), ("EMPTY.UPR", image[0::2]), ("EMPTY.LWR", image[1::2])):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    open(stamp, "w").close()


def hostile(folder, count):
    stamp = os.path.join(folder, ".complete")
    if os.path.exists(stamp):
        return
    os.makedirs(folder, exist_ok=True)

    def record(name, body=b""):
        return (name.ljust(20, b"\0") + struct.pack(">II", 0x5F000000, len(body)) + b"Vaxo" + body
                + b"\0" * (len(body) % 2))

    damage = b"\0\0"
    other = b"".join(record(b"o%07d" % i) for i in range(count))
    damaged = b"".join(damage + record(b"e%07d" % i) for i in range(count))
    dense = (damage + record(b"A" * 16 + b".APL", b"\x60\x1b")) * count
    for name, data in (("OTHER.ABS", other), ("DAMAGED.ABS", damaged), ("DAMAGED.UPR", damaged[0::2]),
                       ("DAMAGED.LWR", damaged[1::2]), ("DENSE.ABS", dense)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    open(stamp, "w").close()


def where_text(folder, count):
    path = os.path.join(folder, "ADDRESSES.TXT")
    if os.path.exists(path):
        return
    os.makedirs(folder, exist_ok=True)
    with open(path + ".part", "w") as f:
        f.write("0x206000\n" * count)
    os.replace(path + ".part", path)


def releases(folder, count):
    # Images told by their records: a stamp of its own, so that a folder of
    # the earlier plain files is made again.
    stamp = os.path.join(folder, ".complete-records")
    if os.path.exists(stamp):
        return
    images = os.path.join(folder, "images")
    os.makedirs(images, exist_ok=True)
    for old in os.listdir(images):
        os.remove(os.path.join(images, old))
    # Each image four records of 256 KiB (the largest body, less its header).
    body = 256 * KIB - 32
    base = block(5, 4 * body + 4096)
    for i in range(count):
        offset = (i * 977) % 4096
        with open(os.path.join(images, "f%05d.bin" % i), "wb") as f:
            for r in range(4):
                header = ("r%05d-%d.bin" % (i, r)).encode().ljust(20, b"\0") + struct.pack(
                    ">II", 0x5F000000, body) + b"Vaxo"
                f.write(header + base[offset + r * body:offset + (r + 1) * body])
    chips = os.path.join(folder, "chips")
    os.makedirs(chips, exist_ok=True)
    with open(os.path.join(images, "f%05d.bin" % (count // 2)), "rb") as f:
        image = f.read()
    for name, lane in (("R.UPR", image[0::2]), ("R.LWR", image[1::2])):
        with open(os.path.join(chips, name), "wb") as f:
            f.write(lane)
    # The upper chip burned 16 bytes up: the run that diagnoses every lane.
    with open(os.path.join(chips, "SHIFTED.UPR"), "wb") as f:
        f.write((b"\xff" * 16 + image[0::2])[:len(image) // 2])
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
    empty_records(os.path.join(root, "empty"), 1_000_000)
    hostile(os.path.join(root, "hostile"), 1_000_000)
    where_text(os.path.join(root, "hostile"), 2_000_000)
    fill(os.path.join(root, "device", "files"), 64, 256 * KIB - 32, 4)
    releases(os.path.join(root, "releases"), 100)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
