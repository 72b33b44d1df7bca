#!/usr/bin/env bash
# Makes ../BLINK.APL from blink.s with Debian's 68000 binutils
# (binutils-m68k-linux-gnu) and layout.py.  With --check, makes it in a
# temporary folder and compares it with the committed file instead.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

m68k-linux-gnu-as -m68000 -o "$work/blink.o" "$here/blink.s"
m68k-linux-gnu-ld --no-warn-rwx-segments -q -T "$here/blink.ld" -o "$work/blink.elf" "$work/blink.o"
python3 "$here/layout.py" "$work/blink.elf" "$work/BLINK.APL"

if [ "${1:-}" = "--check" ]; then
  cmp "$work/BLINK.APL" "$here/../BLINK.APL"
  echo "examples/BLINK.APL is what examples/src makes"
else
  cp "$work/BLINK.APL" "$here/../BLINK.APL"
fi
