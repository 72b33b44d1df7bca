| BLINK.APL: blinks the ZR22's status LED and counts the blinks.
|
| A small 68000 program in the GEMDOS layout, to show what brenlo does with
| a program file: the absolute references below (to the text, the data and
| the bss) become fix-ups that brenlo relocates to where the program runs;
| LED_PORT and DELAY are constants and stay as they are.

        .equ    LED_PORT, 0xFF8001
        .equ    DELAY, 50000
        .globl  start, LED_PORT, DELAY

        .text
start:
        lea     banner, %a0             | data address
        lea     line, %a1               | bss address
copy:
        move.b  (%a0)+, (%a1)+
        bne.s   copy
        movea.l #blinks, %a2            | data address
loop:
        eori.b  #1, LED_PORT            | constant address: no fix-up
        addq.l  #1, (%a2)
        move.l  #DELAY, %d0
wait:
        subq.l  #1, %d0
        bne.s   wait
        jmp     (loop).l                | text address

        .data
banner: .asciz  "ZR22 ready"
        .even
blinks: .long   0
vectors:
        .long   start, loop             | text addresses in the data

        .bss
line:   .space  32
