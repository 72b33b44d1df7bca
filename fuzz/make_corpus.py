#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/.

Small valid programs (the documented worked example, the example program),
truncated and damaged ones; option word lists; record inputs; brenlo-info's
command lines, each option at least once, over the command-line target's run
folder with its files damaged. Findings of the fuzzers are added to the
corpus by hand under their own names.
"""
import os
import re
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

    # --stack: the frame, the image's length, the image, the dump. A
    # program of calls (bsr.w, jsr d16(pc), trap, jsr (a0)) with its text
    # at 206044.
    calls_text = struct.pack(">13H", 0x4e56, 0, 0x6100, 0x000a, 0x4eba, 0x0006, 0x4e41, 0x4e75,
                             0x4e56, 0, 0x4e90, 0x4e5e, 0x4e75)
    calls = (b"\x60\x1b" + struct.pack(">IIII", len(calls_text), 0, 0, 0).ljust(20, b"\0")
             + struct.pack(">I", 0x206044) + b"\0\0" + struct.pack(">II", 0x800, 0x800)
             + calls_text)
    calls_image = rec("CALLS.APL", calls)
    def stack(frame, dump, image=calls_image):
        return bytes([frame]) + struct.pack(">H", len(image)) + image + dump
    stacks = {
        "chain": stack(1, b"SP=0000FF00\n0000FF00: 0006 00A0 0000 4E90 2000 0020 605A\n"
                          b"0000FF0E: 0000FF16 0020605A 0000FF22 0020604C\n"
                          b"0000FF1E: 00206048 00000000 00206050 00206052\n"),
        "other-frame": stack(3, b"2000 0020 6052 $0020604c 0x00206048\r\n"),
        "addresses-later": stack(0, b"0020 604c\nff04: 0020 6050 00206052\n"),
        "gap": stack(0, b"SP=ff00\nff08: 0020604c\n"),
        "odd": stack(2, b"SP=ff01 0006 00a0 0001 4e90 2000 0020 605a\n"),
        "no-image": stack(1, b"0006 00a0 0000 4e90 2000 0020 605a", b""),
    }
    for name, content in stacks.items():
        write("stack", name, content)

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
        # Three reads of the upper chip, one with a bit read 1 where the
        # image has 0: a weak cell.
        "weak-reads": run(65, image, upper, upper[:4] + bytes([upper[4] | 0x01]) + upper[5:]),
    }
    for name, content in infos.items():
        write("info", name, content)

    # The reader of Intel HEX and S-records: byte 0 the origin (bit 0: a
    # lane's, from 0) and bit 1 (read as both formats), then the text.
    def ihex(kind, address, data):
        fields = bytes([len(data), address >> 8 & 0xFF, address & 0xFF, kind]) + data
        return b":" + (fields + bytes([-sum(fields) & 0xFF])).hex().upper().encode() + b"\n"
    def srec(kind, address, width, data):
        fields = bytes([width + len(data) + 1]) + address.to_bytes(width, "big") + data
        return (b"S" + kind + (fields + bytes([~sum(fields) & 0xFF])).hex().upper().encode()
                + b"\n")
    hexes = {
        "linear": b"\0" + ihex(4, 0, b"\x00\x20") + ihex(0, 0x6000, b"BLANK.BIN\0")
        + ihex(0, 0x6010, b"\xff" * 16) + ihex(5, 0, b"\x00\x20\x61\xe8") + ihex(1, 0, b""),
        "segment-wrap": b"\0" + ihex(2, 0, b"\x10\x00") + ihex(0, 0xFFFE, b"abcd")
        + ihex(3, 0, b"\x12\x34\x00\x05") + ihex(1, 0, b""),
        "lane-gaps": b"\x01" + ihex(0, 0x20, b"\x01\x02") + ihex(0, 0x08, b"\x03")
        + ihex(0, 0x21, b"\x02") + ihex(1, 0, b""),
        "conflict": b"\0" + ihex(0, 0, b"\x01\x02") + ihex(0, 1, b"\x03") + ihex(1, 0, b""),
        "s-records": b"\0" + srec(b"0", 0, 2, b"ZKFILE.ABS") + srec(b"1", 0x10, 2, b"ab")
        + srec(b"2", 0x206000, 3, b"cd") + srec(b"3", 0x7F000000, 4, b"ef")
        + srec(b"5", 3, 2, b"") + srec(b"7", 0x2061E8, 4, b""),
        "s-records-crlf": b"\x03" + (srec(b"1", 0, 2, b"\x00" * 32) + srec(b"9", 0, 2, b"")
                                     ).replace(b"\n", b"\r\n") + b"\x1a",
        "binary-like": b"\0S1BOOT.BIN\0\0\0\0\0\0\0\0\0\0Vaxo",
    }
    for name, content in hexes.items():
        write("hex", name, content)

    write_command_lines()


# The command-line target (fuzz_command_line.cc): its tables, read from
# command_line_table.h by their names, turn each seed's words into the
# bytes that pick them.
def table_text(source, name):
    match = re.search(r"\b" + name + r"\[\] = \{(.*?)\};", source, re.S)
    return match.group(1)


def strings(source, name):
    return re.findall(r'"((?:[^"\\]|\\.)*)"', table_text(source, name))


class CommandLines:
    def __init__(self):
        source = open(os.path.join(here, "command_line_table.h")).read()
        self.options = re.findall(r'\{"([^"]*)", takes::(\w+)\}', table_text(source, "option_table"))
        self.files = [name for name, _ in
                      re.findall(r'\{"([^"]*)", "([^"]*)"\}', table_text(source, "run_files"))]
        self.any_path = self.files + strings(source, "other_paths")
        kinds = {"input": "inputs", "lane": "lanes", "address": "addresses", "chip": "chips",
                 "against": "against", "releases": "releases", "folder": "folders",
                 "output": "outputs", "where": "where", "log": "logs", "listing": "listings",
                 "diff": "diff_images", "stack": "stacks", "frame": "frames",
                 "checksum": "checksums"}
        self.words = {kind: strings(source, table) for kind, table in kinds.items()}
        self.formats = strings(source, "formats")

    def pick(self, kind, word):
        own = self.words[kind]
        if word in own:
            return own.index(word)
        at = len(own) + self.any_path.index(word)
        assert at < 256, word
        return at

    def option(self, word, *values, joined=False, kind=None):
        """The three bytes (and a word's own) of one option: word as in
        option_table ("" with kind input or word), values as its kind takes
        them."""
        index = next(i for i, (w, k) in enumerate(self.options)
                     if w == word and (kind is None or k == kind))
        kind = self.options[index][1]
        a, b, tail = 0, 0, b""
        if kind in ("input", "against", "releases"):
            a = self.pick(kind, values[0])
            b = self.pick(kind, values[1]) + 1 if len(values) > 1 else 0
        elif kind in ("address", "where"):
            a = self.pick(kind, values[0])
            b = values[1] & 0xFF if len(values) > 1 else 0
        elif kind == "fill":
            a, b = values
        elif kind == "export_to":
            a = self.formats.index(values[0])
            b = self.pick("output", values[1])
        elif kind == "count":
            a = values[0]
        elif kind == "diff":
            a, b = self.pick("diff", values[0]), self.pick("diff", values[1])
        elif kind == "word":
            tail = values[0]
            a = len(tail)
        elif kind != "nothing":
            a = self.pick(kind, values[0])
        return bytes([index | (0x80 if joined else 0), a, b]) + tail

    faults = ["cut", "xor", "data-line", "data-lines-swapped", "address-line",
              "address-lines-swapped", "address-lines-shorted", "data-address-short", "blank",
              "mirrored", "fill"]

    def edit(self, file, offset, what, data=b"", count=0, p=0, q=0):
        """One edit: what is write, insert, delete, or a fault of faults."""
        head = bytes([self.files.index(file), offset >> 8, offset & 0xFF])
        if what in ("write", "insert"):
            return head + bytes([(what == "insert") << 6 | len(data)]) + data
        if what == "delete":
            return head + bytes([2 << 6 | count])
        return head + bytes([3 << 6 | self.faults.index(what), p, q])

    def seed(self, options, edits=()):
        return bytes([len(options)]) + b"".join(options) + b"".join(edits)


def write_command_lines():
    c = CommandLines()
    o, e = c.option, c.edit
    image = o("", "ZKFILE.ABS", kind="input")
    lanes = o("", "ZKFILE.UPR", "ZKFILE.LWR", kind="input")
    # BLINK.APL's record in the demo's image: its header at 1a4, its text
    # length at 1c6, its text from 1e8.
    seeds = {
        "list": [image],
        "list-json": [image, o("--json")],
        "verify": [o("--chip", "27C010"), image, lanes],
        "verify-svg": [image, o("--upper", "ZKFILE.UPR"), o("--lower", "ZKFILE.LWR"),
                       o("--chip", "1K"), o("--svg", "pic.svg")],
        "swapped": [image, o("--upper", "ZKFILE.LWR"), o("--lower", "ZKFILE.UPR"), o("--json")],
        "merge": [lanes, o("-q")],
        "shifted": ([image, lanes, o("--json")], [e("ZKFILE.UPR", 0, "insert", b"\xff" * 4)]),
        "cleared-byte": ([image, lanes, o("--json")], [e("ZKFILE.LWR", 0x40, "write", b"\x00")]),
        "short-lane": ([image, lanes, o("--chip", "27C64")], [e("ZKFILE.UPR", 0x90, "cut")]),
        "fill": ([image, lanes, o("--fill", 0, 0)],
                 [e("ZKFILE.UPR", 280, "write", b"\x00" * 16)]),
        "reads": ([image, o("--upper", "ZKFILE.UPR"), o("--upper", "U12B.BIN"),
                   o("--upper", "U12C.BIN"), o("--lower", "ZKFILE.LWR"),
                   o("--lower", "U13B.BIN"), o("--svg", "pic.svg"), o("--json")],
                  [e("U12B.BIN", 0x10, "write", b"\x5a"), e("U13B.BIN", 0x80, "cut")]),
        "pattern-read": [o("", "PATTERN.UPR", "PATTERN.LWR", kind="input"), o("--chip", "1K")],
        # The chips read through a wiring fault, each as the diagnosis names it.
        "address-line": ([o("--chip", "27C64"), image, lanes],
                         [e("ZKFILE.UPR", 0, "address-line", p=3, q=1)]),
        "data-line": ([image, lanes], [e("ZKFILE.LWR", 0, "data-line", p=5, q=0)]),
        "data-lines-swapped": ([image, lanes, o("--json")],
                               [e("ZKFILE.LWR", 0, "data-lines-swapped", p=1, q=6)]),
        "inverted": ([image, lanes, o("--svg", "pic.svg")], [e("ZKFILE.UPR", 0, "xor", p=0xFF)]),
        "blank": ([image, lanes, o("-q")], [e("ZKFILE.LWR", 0, "blank")]),
        "mirrored": ([lanes, o("--json")], [e("ZKFILE.UPR", 0, "mirrored"),
                                            e("ZKFILE.LWR", 0, "mirrored")]),
        "fill-behind": ([image, lanes], [e("ZKFILE.UPR", 0, "fill", p=200, q=0),
                                         e("ZKFILE.LWR", 0, "fill", p=200, q=0)]),
        "pattern-tied": ([o("", "PATTERN.UPR", "PATTERN.LWR", kind="input"), o("--chip", "1K"),
                          o("--json")],
                         [e("PATTERN.UPR", 0, "address-lines-shorted", p=1, q=3 | 0x80)]),
        "pattern-crossed": ([o("", "PATTERN.UPR", "PATTERN.LWR", kind="input"),
                             o("--chip", "1K")],
                            [e("PATTERN.LWR", 0, "address-lines-swapped", p=2, q=7)]),
        "pattern-short": ([o("", "PATTERN.UPR", "PATTERN.LWR", kind="input"), o("--chip", "1K"),
                           o("--svg", "pic.svg")],
                          [e("PATTERN.UPR", 0, "data-address-short", p=4, q=2 | 0x80)]),
        "where": [image, o("-w", "206200"), o("-w", "80c"), o("-w", "818"), o("-w", "ff8001"),
                  o("-w", "1206200"), o("--disassemble", 3)],
        "where-symbols": [image, o("-w", "loop+2"), o("--where", "BLINK.APL:blinks"),
                          o("--symbols", "syms"), o("--json"), o("--disassemble", 2)],
        "where-in": [o("-q"), image, o("--where-in", "crash.txt"), o("--where-in", "regs.txt"),
                     o("--disassemble", 1)],
        "where-in-stdin": ([image, o("--where-in", "-")],
                           [e("stdin.bin", 0, "write", b"PC=$206212\n"), e("stdin.bin", 11, "cut")]),
        "stdin": [o("", "-", kind="input"), o("-w", "206214"), o("--disassemble", 5)],
        "flash": [o("", "flash/ZKFLASH.ABS", kind="input"), o("--symbols", "flash"),
                  o("-w", "400088"), o("--disassemble", 4), o("--json")],
        "wrong-start": [o("", "flash/ZKFLASH.ABS", kind="input"), o("-a", "206000"), o("--json")],
        "flash-start": [o("", "flash/ZKFLASH.ABS", kind="input"),
                        o("--address", "400000", joined=True), o("--where", "400088", 2)],
        "listing-damaged": ([image, o("-w", "loop"), o("-w", "wait+6")],
                            [e("BLINK.SYM", 0x40, "write", b"xx 1")]),
        "against": [image, o("--against", "src/*")],
        "against-changed": ([image, o("--json"), o("--against", "src/*.BIN", "src/BLINK.APL")],
                            [e("src/BLINK.APL", 0x30, "write", b"\x4e\x71")]),
        "extract": [o("-x", "out"), image],
        "extract-force": [o("--extract", "src"), o("--force"), image, o("--json")],
        "export-ihex": [image, o("--export", "ihex", "chips.hex")],
        "export-srec-lanes": [o("--chip", "1K"), image, o("--export", "srec", "chips.s28"),
                              o("--lanes")],
        "export-elf": [image, o("--symbols", "syms"), o("--export", "elf", "image.elf")],
        "export-nm": [image, o("--export", "nm", "chips"), o("-q")],
        "export-ghidra": [o("", "calls/ZKFILE.ABS", kind="input"), o("--symbols", "calls/CALLS.SYM"),
                          o("--export", "ghidra", "out/x")],
        "stack-calls": [o("", "calls/ZKFILE.ABS", kind="input"), o("--stack", "calls/stack.txt"),
                        o("--frame", "bus")],
        "stack-calls-json": ([o("", "calls/ZKFILE.ABS", kind="input"), o("--json"),
                              o("--stack", "calls/stack.txt"), o("--frame", "address")],
                             [e("calls/stack.txt", 0x30, "write", b"FF1A")]),
        "stack-demo": [image, o("--stack", "stack.txt"), o("--frame", "other"), o("-w", "206200")],
        "stack-bad-frame": [image, o("--stack", "stack.txt"), o("--frame", "none")],
        "frame-alone": [image, o("--frame", "bus")],
        "export-flash-lanes": [o("", "flash/ZKFLASH.UPR", "flash/ZKFLASH.LWR", kind="input"),
                               o("--export", "ihex", "chips.hex"), o("--lanes"),
                               o("--chip", "27C64"), o("-q")],
        "make-pattern": [o("--chip", "1K"), o("--make-pattern", "pat")],
        "make-pattern-27c64": [o("--chip", "27C64"), o("--make-pattern", "new/out")],
        "releases": [lanes, o("--releases", "rel")],
        "releases-two": [o("", "ZKFILE.UPR", "ZK13.LWR", kind="input"), o("--json"),
                         o("--releases", "rel/ZK-1.2.ABS", "rel/ZK-1.3.ABS")],
        "releases-swapped": [o("--chip", "1K"), o("--upper", "ZK13.LWR"),
                             o("--lower", "ZK13.UPR"), o("--releases", "rel/*")],
        "releases-partly": ([lanes, o("-q"), o("--releases", "rel")],
                            [e("ZKFILE.UPR", 0x20, "write", b"\x00\x00")]),
        "checksum": [o("--checksum", "9629"), o("--releases", "rel")],
        "checksum-none": [o("--chip", "27C64"), o("--json"), o("--checksum", "0"),
                          o("--releases", "rel/ZK-1.2.ABS", "rel/ZK-1.3.ABS")],
        "checksum-alone": [o("--checksum", "63c3"), image],
        "weak-reads": ([o("--chip", "27C64"), image, o("--upper", "ZKFILE.UPR"),
                        o("--upper", "U12B.BIN"), o("--upper", "U12C.BIN"),
                        o("--lower", "ZKFILE.LWR"), o("--json")],
                       [e("U12B.BIN", 0x10, "write", b"\xff")]),
        "burned-over": ([image, lanes, o("--releases", "rel")],
                        [e("ZKFILE.UPR", 0x20, "write", b"\x00\x00")]),
        "diff": [o("--diff", "ZKFILE.ABS", "rel/ZK-1.3.ABS")],
        "diff-lanes": [o("--json"), o("--diff", "--upper ZKFILE.UPR --lower ZKFILE.LWR",
                                      "flash/ZKFLASH.ABS")],
        "diff-quiet": [o("-q"), o("-a", "206000"),
                       o("--diff", "rel/ZK-1.3.ABS", "--lower=ZK13.LWR --upper=ZK13.UPR")],
        "help": [o("--help")],
        "help-short": [o("-h"), image],
        "version": [o("--version"), o("--json")],
        "bad-chip": [o("--chip", "27C999"), image],
        "bad-count": [image, o("-w", "206200"), o("--disassemble", 101)],
        "bad-fill": [image, lanes, o("--fill", 0, 3)],
        "bad-export": [image, o("--export", "bin", "chips.hex")],
        "lanes-alone": [image, o("--lanes")],
        "value-is-option": [image, o("--svg", "--json")],
        "named-like-option": [image, o("--svg", "./--json", joined=True)],
        "force-alone": [image, o("--force")],
        "joined": [o("--upper", "ZKFILE.UPR", joined=True), o("--lower", "ZKFILE.LWR", joined=True),
                   o("-a", "206000", joined=True), o("--chip", "1K", joined=True),
                   o("--quiet")],
        "words": [o("", b"-qa206000", kind="word"), o("", b"ZKFILE.ABS", kind="word"),
                  o("", b"--where=loop", kind="word"), o("", b"--chip=27C999", kind="word")],
        "text-length-past-image": ([image, o("-w", "206200"), o("--json")],
                                   [e("ZKFILE.ABS", 0x1C6, "write", b"\xff\xff\xff\xff")]),
        "tag-broken": ([image, o("--json")], [e("ZKFILE.ABS", 0x168, "write", b"Vaxx")]),
        "cut": ([image, o("-q")], [e("ZKFILE.ABS", 0x150, "cut")]),
        "empty": [o("", "EMPTY.BIN", kind="input"), o("--json")],
        "everything": [o("--json"), o("--chip", "1K"), image, lanes, o("-w", "206200"),
                       o("--where-in", "crash.txt"), o("--disassemble", 2), o("--symbols", "syms"),
                       o("--svg", "pic.svg"), o("--export", "srec", "chips.s28"),
                       o("-x", "out"), o("--force"), o("--against", "src/*")],
    }
    for name, seed in seeds.items():
        options, edits = seed if isinstance(seed, tuple) else (seed, ())
        write("command_line", name, c.seed(options, edits))

if __name__ == "__main__":
    main()
