#!/usr/bin/env python3
"""Lays out a linked 68000 ELF file as a GEMDOS program file (.APL).

The ELF file must be linked with blink.ld (text at 0, data and bss right
behind it) and -q, so that its 32-bit relocations are kept: each of them
becomes a fix-up, and every symbol but section and file names a DRI entry.

    layout.py blink.elf BLINK.APL
"""
import struct
import sys

R_68K_32 = 1
SHT_SYMTAB, SHT_NOBITS, SHT_RELA = 2, 8, 4
SHN_ABS = 0xFFF1
STT_SECTION, STT_FILE = 3, 4
STB_GLOBAL = 1
# DRI symbol types
DEFINED, EQUATED, GLOBAL, TEXT, DATA, BSS = 0x8000, 0x4000, 0x2000, 0x0200, 0x0400, 0x0100


def main(elf_path, apl_path):
    elf = open(elf_path, "rb").read()
    if elf[:4] != b"\x7fELF" or elf[4] != 1 or elf[5] != 2:
        sys.exit("not a 32-bit big-endian ELF file")
    shoff, = struct.unpack_from(">I", elf, 0x20)
    shentsize, shnum, shstrndx = struct.unpack_from(">HHH", elf, 0x2E)
    sections = [struct.unpack_from(">IIIIIIIIII", elf, shoff + i * shentsize) for i in range(shnum)]
    strtab_of = lambda index: sections[index][4]

    def name(table_offset, at):
        end = elf.index(b"\0", table_offset + at)
        return elf[table_offset + at:end].decode()

    by_name = {name(strtab_of(shstrndx), s[0]): (i, s) for i, s in enumerate(sections)}
    _, text = by_name[".text"]
    _, data = by_name[".data"]
    _, bss = by_name[".bss"]
    if text[3] != 0 or data[3] != text[5] or bss[3] != data[3] + data[5]:
        sys.exit("text, data and bss must lie end to end from 0")
    text_bytes = elf[text[4]:text[4] + text[5]]
    data_bytes = elf[data[4]:data[4] + data[5]]
    section_type = {by_name[".text"][0]: TEXT, by_name[".data"][0]: DATA, by_name[".bss"][0]: BSS}

    symbols, fixups = b"", []
    for s in sections:
        if s[1] == SHT_SYMTAB:
            for at in range(s[4] + s[9], s[4] + s[5], s[9]):  # entry 0 is null
                st_name, value, _, info, _, shndx = struct.unpack_from(">IIIBBH", elf, at)
                if info & 0xF in (STT_SECTION, STT_FILE):
                    continue
                kind = DEFINED | (EQUATED if shndx == SHN_ABS else section_type[shndx])
                if info >> 4 == STB_GLOBAL:
                    kind |= GLOBAL
                symbols += struct.pack(">8sHI", name(strtab_of(s[6]), st_name).encode()[:8], kind, value)
        elif s[1] == SHT_RELA:
            for at in range(s[4], s[4] + s[5], 12):
                offset, info, _ = struct.unpack_from(">IIi", elf, at)
                if info & 0xFF != R_68K_32:
                    sys.exit("only 32-bit absolute relocations can be fixed up")
                fixups.append(offset)

    # Relocation information: the first offset, then the distances, 254 at a
    # time as the byte 1, and a closing 0.
    fixups.sort()
    reloc = struct.pack(">I", fixups[0] if fixups else 0)
    for before, after in zip(fixups, fixups[1:]):
        step = after - before
        while step > 254:
            reloc += b"\x01"
            step -= 254
        reloc += bytes([step])
    if fixups:
        reloc += b"\0"

    header = struct.pack(">HIIIIIIH", 0x601A, len(text_bytes), len(data_bytes), bss[5],
                         len(symbols), 0, 0, 0)
    with open(apl_path, "wb") as out:
        out.write(header + text_bytes + data_bytes + symbols + reloc)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
