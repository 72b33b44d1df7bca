#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/.

Small valid programs (the documented worked example, the example program),
truncated and damaged ones; option word lists; record inputs. Findings of
the fuzzers are added to the corpus by hand under their own names.
"""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")


def program(text, data=b"", bss=0, symbols=(), first=None, stream=b"", tail=b"",
            lengths=None, branch=0x601A):
    table = b"".join(struct.pack(">8sHI", n.encode(), t, v) for n, t, v in symbols) + tail
    t, d, s = lengths or (len(text), len(data), len(table))
    out = struct.pack(">HIIIIIIH", branch, t, d, bss, s, 0, 0, 0) + text + data + table
    if first is not None:
        out += struct.pack(">I", first) + stream
    return out


def worked_example():
    text = bytearray(b"\x4e" * 0x1000)
    text[0x10:0x14] = struct.pack(">I", 0x100)
    text[0x14:0x18] = struct.pack(">I", 0x1010)
    text[0x118:0x11C] = struct.pack(">I", 0x1200)
    return program(bytes(text), b"\xd0" * 0x200, 0x300,
                   [("start", 0xA200, 0), ("table", 0x8400, 0x1010),
                    ("buffer", 0x8100, 0x1200), ("COUNT", 0xC000, 0x10)], 0x10, b"\x04\x01\x06\x00")


def write(target, name, content):
    folder = os.path.join(corpus, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(content)


def main():
    blink = open(os.path.join(here, "..", "examples", "BLINK.APL"), "rb").read()
    small = program(b"\x20\x3c\x00\x00\x00\x04\x4e\x75", b"\x00\x00\x00\x08", 4,
                    [("go", 0xA200, 0), ("n", 0x8400, 8), ("buf", 0x8100, 12)], 2, b"\x00")
    programs = {
        "worked-example": worked_example(),
        "blink": blink,
        "small": small,
        "no-symbols-no-fixups": program(b"\x4e\x75"),
        "header-alone": program(b""),
        "odd-text": program(b"\x4e\x75\x00", symbols=[("odd", 0x0200, 0)]),
        "ones-run": program(b"\0" * 0x400, first=0, stream=b"\x01\x01\x04\x00"),
        "zeros-repeat": program(b"\0" * 0x20, first=0x10, stream=b"\x04\x00\x00"),
        "fixup-outside": program(b"\0" * 0x20, first=0x1E, stream=b"\x00"),
        "lengths-too-long": program(b"\0" * 8, lengths=(9, 0, 0)),
        "lengths-wrap": program(b"\0" * 8, lengths=(0xFFFFFFFC, 8, 0)),
        "symbol-remainder": program(b"\0" * 4, symbols=[("a", 0, 1), ("b", 0x0300, 2)], tail=b"\x41\x42"),
        "short-header": blink[:27],
        "cut-in-text": blink[:60],
        "cut-in-symbols": blink[:200],
        "cut-in-first-offset": blink[:28 + 0x30 + 0x18 + 0x8C + 2],
        "branch-0000": program(b"\x4e\x75", branch=0),
    }
    for name, content in programs.items():
        write("program", name, content)

    options = {
        "verbose-split": b"-v\0-s\0a.bin",
        "flash": b"-f\0" b"0x400000\0x.apl",
        "f300": b"-f300",
        "clustered": b"-vf\0" b"300",
        "needs-argument": b"-f",
        "dashes": b"--\0-v",
        "lone-dash": b"-\0-v",
        "help-and-errors": b"-h\0-H\0-:\0-RrSsVv",
        "negative": b"-F\0-1\0-f\0" b"80000000",
    }
    for name, content in options.items():
        write("options", name, content)

    records = {
        "plain": bytes([5]) + b"\x03\x04\x05\x06\x07" + b"hello",
        "empty": bytes([1]) + b"\x00",
        "odd": bytes([3]) + b"\x01\x02\x03" + b"xyz",
        "program": bytes([4]) + bytes([3, 4, 5, 6]) + small,   # "APL." style name bytes
        "program-relocation-off": bytes([0x24]) + bytes([3, 4, 5, 6]) + small,
        "long-name": bytes([25]) + bytes(range(25)) + b"data",
    }
    for name, content in records.items():
        write("record", name, content)

    # The record walk: byte 0 picks the block size, bytes 1-4 the start
    # address, the rest is the image.
    def rec(name, body, time=1700000000, pad=b"\0"):
        out = name.encode().ljust(20, b"\0") + struct.pack(">iI", time, len(body)) + b"Vaxo" + body
        return out + (pad if len(body) % 2 else b"")

    converted = (b"\x60\x1b" + struct.pack(">IIII", 4, 2, 8, 0).ljust(20, b"\0")
                 + struct.pack(">I", 0x206044) + b"\0\0" + struct.pack(">II", 0x800, 0x802)
                 + b"\x4e\x75\x4e\x75\xaa\xbb")
    start = struct.pack(">I", 0x206000)
    walks = {
        "two-records": b"\x07" + start + rec("a.bin", b"abc") + rec("b.bin", b"wxyz"),
        "program": b"\x05" + start + rec("P.APL", converted),
        "erased-tail": b"\x40" + start + rec("a.bin", b"ab") + b"\xff" * 40,
        "tail-not-erased": b"\x03" + start + rec("a.bin", b"ab") + b"\xff\xff\x00",
        "cut": b"\x02" + start + rec("a.bin", b"abcdef")[:-3],
        "no-time": b"\x11" + start + rec("t", b"", time=-1),
    }
    walks["name-begins-ff"] = b"\x09" + start + rec("\xffx.bin", b"ab").replace(b"\xc3\xbf", b"\xff")
    walks["flash-no-start"] = b"\x06" + b"\0\0\0\0" + rec("a.bin", b"ab") + rec("P.APL", converted)
    for name, content in walks.items():
        write("walk", name, content)

    # The round trip: byte 0 the number of files, then for each: its name's
    # length and bytes, whether ".APL" follows (byte % 3 == 0), its body's
    # length in longwords and the body.
    round_trips = {
        "plain": bytes([1, 5]) + b"a.bin" + bytes([1, 2]) + b"12345678",
        "program": bytes([1, 1]) + b"p" + bytes([0, 2]) + b"\x4e\x75\x4e\x75\x00\x01\x02\x03",
        "ff-name": bytes([2, 2]) + b"\xffx" + bytes([1, 1]) + b"abcd" + bytes([3]) + b"\x60\x1bz" + bytes([1, 1]) + b"\x60\x1b\x00\x00",
    }
    for name, content in round_trips.items():
        write("round_trip", name, content)

    # The .SYM reader: byte 0 even, a listing; odd, a DRI table to print.
    title = b"\tSymbol       Typ      Wert    \r\n\r\n"
    syms = {
        "listing": b"\0" + title + b"\tCOUNT        CONST          10 c000\r\n"
                   b"\tstart        TEXT       206044 a200\r\n",
        "name-with-feed": b"\0" + title + b"\tgo\r\n1         TEXT       206046 a200\r\n",
        "title-alone": b"\0" + title,
        "not-a-listing": b"\0d1 = 808\n",
        "table": b"\1" + b"".join(struct.pack(">8sHI", n, t, v) for n, t, v in
                                    [(b"start", 0xA200, 0x206044), (b"a\nb\r", 0x8400, 0x810),
                                     (b"EIGHTCHR", 0x0300, 0xFFFFFFFF)]),
    }
    for name, content in syms.items():
        write("sym", name, content)

    # The decoder: the text base, the address's and the start's offsets,
    # the count, then the text.
    def decode(text, at, start=0, count=3, base=0x206044):
        return struct.pack(">IHHB", base, at, start, count) + text
    blink_text = blink[28:28 + struct.unpack(">I", blink[2:6])[0]]
    words = struct.pack(">11H", 0x4e71, 0x7f1a, 0x347f, 0x4c00, 0x0800, 0x4e71, 0x49c0,
                        0x08c7, 0x50d2, 0x8d08, 0x4e75)
    decodes = {
        "blink": decode(blink_text, 0x18, 0x16),
        "cut-jmp": decode(b"\x4e\x71\x4e\x71\x4e\xf9\x00\x20", 4, 0, 5),
        "no-instructions": decode(words, 0x14, 0, 7),
        "odd-end": decode(b"\x4e\x71\x4e", 2),
        "wraps": decode(b"\x4e\xb9\x00\x00\x00\x04\x4e\x75", 6, 0, 2, 0xFFFFFFFC),
    }
    for name, content in decodes.items():
        write("disassembly", name, content)

    # The whole run: flags, the image's and the upper lane's lengths, then
    # image, upper lane, lower lane.
    image = rec("a.bin", b"abc") + rec("P.APL", converted)
    upper, lower = image[0::2], image[1::2]
    def run(flags, image, upper, lower):
        return bytes([flags]) + struct.pack(">HH", len(image), len(upper)) + image + upper + lower
    infos = {
        "sound": run(1, image, upper, lower),
        "swapped": run(1, image, lower, upper),
        "blank": run(5, image, b"\xff" * len(upper), lower),
        "short": run(3, image, upper[:-3], lower),
        "lanes-alone": run(9, b"", upper, lower),
    }
    for name, content in infos.items():
        write("info", name, content)

    command_lines = {
        "help": b"--help",
        "where": b"-q\0I.ABS\0-w\0" b"206044\0--json",
        "against": b"I.ABS\0--against\0*.bin",
        "bad-chip": b"--chip\0" b"27C999\0I.ABS",
        "extract": b"-x\0out\0--force\0I.ABS",
    }
    for name, content in command_lines.items():
        write("command_line", name, content)


if __name__ == "__main__":
    main()
