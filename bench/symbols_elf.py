#!/usr/bin/env python3
"""The symbols of every listing in a folder as m68k assembly, for an ELF
that llvm-symbolizer answers the same addresses from:

    symbols_elf.py FOLDER IMAGE_BYTES > symbols.s

Each listing's text symbols lie at their addresses in one text section of
the image's extent (linked at 206000); its data, bss and constant symbols,
which every program keeps at 800 and up, are absolute. Names are made
unique by their listing's: P000.s000123.
"""
import os
import sys

SECTIONS = {"TEXT": True, "DATA": False, "BSS": False, "CONST": False}


def main(folder, image_bytes):
    start = 0x206000
    out = ['\t.section .text,"ax",@progbits', "start:", "\t.skip %d" % image_bytes]
    for name in sorted(os.listdir(folder)):
        if not name.upper().endswith(".SYM"):
            continue
        prefix = name[:-4]
        with open(os.path.join(folder, name), "rb") as f:
            for line in f.read().decode("latin-1").splitlines()[2:]:
                words = line.split()
                if len(words) < 4 or words[1] not in SECTIONS:
                    continue
                symbol, value = "%s.%s" % (prefix, words[0]), int(words[2], 16)
                if SECTIONS[words[1]] and start <= value < start + image_bytes:
                    out.append("\t.type %s,@function" % symbol)
                    out.append("\t.set %s, start + %d" % (symbol, value - start))
                else:
                    out.append("\t.set %s, %d" % (symbol, value))
    print("\n".join(out))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], int(sys.argv[2]))
