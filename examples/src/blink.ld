/* Text at 0, data right behind it, bss behind the data: the layout in which
   a GEMDOS program's addresses count from the start of its text. */
SECTIONS
{
  .text 0 : { *(.text) . = ALIGN(4); }
  .data . : { *(.data) }
  .bss . : { *(.bss) *(COMMON) }
  /DISCARD/ : { *(*) }
}
