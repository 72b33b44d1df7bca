/*
 * Holds every text brenlo-info writes: the error lines, each beginning with the program's name and
 * ending in a newline so it goes out whole, and the usage and help texts. The lines with
 * conversions are printf formats whose arguments are named beside them or above them, in argument
 * order.
 */
#pragma once
// What brenlo-info says on standard error, and its usage and help.

namespace brenlo::info_msg {

// Errors, on standard error.
inline constexpr char error_line[] = "brenlo-info: %s\n";
// Unlike the lines below, a bare phrase with no name prefix and no newline; it fits the %s of
// error_line.
inline constexpr char unknown_exception[] = "an unexpected error ended the run";
// The short form holds no conversion, so a '%' added here would need doubling if it is printed as
// a format. An option added to the program belongs both here and in help.
inline constexpr char usage[] =
    "usage: brenlo-info [-q] [--json] [-a HEX] [--chip SIZE] [--fill HEX]\n"
    "                   [-x DIR [--force]] [-w HEX|NAME]... [--where-in FILE]...\n"
    "                   [--disassemble N]\n"
    "                   [--symbols PATH]... [--upper FILE]... [--lower FILE]...\n"
    "                   [--stack FILE [--frame bus|address|other]]\n"
    "                   [--export ihex|srec|elf|nm|ghidra PATH [--lanes]] [--svg FILE]\n"
    "                   [FILE...] [--against FILE...] [--releases IMAGE...]\n"
    "       brenlo-info [-q] [--json] [-a HEX] --diff OLD NEW\n"
    "       brenlo-info --chip PART --make-pattern DIR\n"
    "       brenlo-info [-q] [--json] [--chip SIZE] --checksum HEX\n"
    "                   --releases IMAGE...\n"
    "         (OLD and NEW each an image, or --upper FILE --lower FILE)\n"
    "Each option takes one word (--export two); --against and --releases take every\n"
    "word up to the next option, so the inputs stand before them.\n"
    "Try 'brenlo-info --help' for more information.\n";
// The long form, also without conversions. Each option's explanation starts after 24 characters,
// and its continuation lines are indented by 24 spaces, so a new entry lines up only when padded
// the same way.
inline constexpr char help[] =
    "usage: brenlo-info [OPTION]... FILE... [--against FILE...]\n"
    "Lists and verifies a brenlo image, or its two byte lanes read back from the\n"
    "chips, or the image and one or both of them; checks it against the files it\n"
    "was made from; extracts them.\n"
    "\n"
    "  FILE...               the image (- reads it from standard input), its lanes\n"
    "                        (.UPR even bytes, .LWR odd bytes), or the image and\n"
    "                        one or both (one chip alone: with --releases only);\n"
    "                        each binary, Intel HEX or S-records, told by its bytes\n"
    "      --upper FILE      the lane of even bytes, whatever its name; given again:\n"
    "                        another read of the chip, voted on bit by bit\n"
    "      --lower FILE      the lane of odd bytes, whatever its name (the same)\n"
    "  -a, --address HEX     the first record's address, 0 to ffffffff (default:\n"
    "                        where most converted programs put it, else 206000)\n"
    "      --chip SIZE       each chip's size: bytes, 128K, 1M, or a part (27C010)\n"
    "      --fill HEX        the byte the programmer pads a read with: erased, like\n"
    "                        FF, behind the image\n"
    "  -w, --where HEX       which record, program and symbol an address falls in\n"
    "  -w, --where NAME      where a symbol lies (NAME+HEX, PROG:NAME+HEX): its\n"
    "                        address, record, part, image offset and chip offset\n"
    "      --disassemble N   with -w and --where-in: the instructions around each\n"
    "                        address of a program's text, N each way\n"
    "      --where-in FILE   the same for every hex address in a text (a crash\n"
    "                        log), line by line with the answers (- standard input)\n"
    "      --stack FILE      a stack dump from the stack pointer up (hex words or\n"
    "                        longwords): the calls that led there, by the return\n"
    "                        addresses behind a JSR, BSR or TRAP, and LINK A6 frames\n"
    "      --frame KIND      with --stack: the dump starts with the frame of a bus\n"
    "                        or address error (bus, address) or of any other\n"
    "                        exception (other), decoded\n"
    "      --symbols PATH    a symbol listing, or a folder of them (default: beside\n"
    "                        the image)\n"
    "      --make-pattern DIR  with --chip PART: write the test pattern's image and\n"
    "                        lanes into DIR, whose read-back names any single\n"
    "                        wiring fault\n"
    "      --releases IMAGE... which of these images (or of the images among the\n"
    "                        files of these folders) each chip read back holds,\n"
    "                        exactly or once the mistake that explains it is\n"
    "                        undone, and each one's chip checksums; takes every\n"
    "                        word up to the next option\n"
    "      --checksum HEX    with --releases: which release and chip (or both) a\n"
    "                        label's checksum is of, and in which convention (byte\n"
    "                        or word sums, CRC-32; filled to the part or not)\n"
    "      --against FILE... the files the image was made from (patterns as brenlo\n"
    "                        expands them); takes every word up to the next\n"
    "                        option, so the inputs stand before it\n"
    "  -x, --extract DIR     write each record's body to DIR/NAME (DIR is made)\n"
    "      --export FMT PATH write the image at its addresses as Intel HEX (ihex)\n"
    "                        or S-records (srec); with --chip filled with FF to the\n"
    "                        chips; or as an ELF file with every listing's symbols\n"
    "                        (elf), for objdump, gdb and llvm-symbolizer; or the\n"
    "                        symbols alone, as nm lists them (nm) or for Ghidra's\n"
    "                        ImportSymbolsScript (ghidra)\n"
    "      --lanes           with --export: each chip's lane instead, from offset\n"
    "                        0, to PATH with .upper and .lower before its extension\n"
    "      --svg FILE        a picture of the two chips: the records, where the\n"
    "                        lanes differ, and by data line\n"
    "      --force           with -x: replace files that were there before\n"
    "      --diff OLD NEW    compare two images record by record and chip by chip\n"
    "                        (status 0 the same bytes, 1 they differ); each is an\n"
    "                        image, or its lanes as --upper FILE --lower FILE\n"
    "      --json            the same facts as one JSON document\n"
    "  -q, --quiet           only the fault lines and the exit status\n"
    "  -h, --help            this text\n"
    "      --version         the version\n"
    "\n"
    "Each option takes one word (--export two), given again for more (another\n"
    "read of a chip, another address); the inputs stand anywhere but behind\n"
    "--against. Options are -x and --name on every system.\n"
    "\n"
    "Exit status: 0 sound, 1 a fault, 2 a wrong option or a file that cannot be\n"
    "read or written.\n"
    "\n"
    "Example: brenlo-info --chip 27C010 ZKFILE.ABS --upper even.bin --lower odd.bin\n";
// %s: the version string.
inline constexpr char version[] = "brenlo-info %s\n";
inline constexpr char cannot_read[] = "brenlo-info: %s: cannot read it (%s)\n";    // path, why
inline constexpr char cannot_write[] = "brenlo-info: %s: cannot write it (%s)\n";  // path, why
inline constexpr char output_is_input[] =
    "brenlo-info: %s: not written: it is the input %s\n";  // output, input
inline constexpr char output_is_listing[] =
    "brenlo-info: %s: not written: it is a listing this run looks for in %s\n";  // output, folder
// Two %s: the output refused, then the other output that is the same file.
inline constexpr char output_twice[] = "brenlo-info: %s: not written: it is also the output %s\n";
// %s: the output refused because the run already wrote that file by extraction.
inline constexpr char output_extracted[] =
    "brenlo-info: %s: not written: it is a file this run extracted\n";
// %s: the folder's path; no reason follows, unlike cannot_write.
inline constexpr char cannot_make_folder[] = "brenlo-info: %s: cannot make the folder\n";
// %s: the word or pattern that matched nothing.
inline constexpr char no_match[] = "brenlo-info: %s: no file matches it\n";
// A phrase, not a line: it has no prefix and no newline, and it fits the path slot of a message
// such as cannot_write.
inline constexpr char standard_output[] = "standard output";
// %s: the export path.
inline constexpr char not_exported[] =
    "brenlo-info: %s: not written: the image has faults, and an export holds only sound "
    "images\n";
// %s: the export path; 32-bit addresses end at ffffffff, so bytes beyond it have no address to be
// exported at.
inline constexpr char export_out_of_range[] =
    "brenlo-info: %s: not written: the image reaches past 32-bit addresses\n";
// No conversion; the accepted forms of input it lists are those of help's FILE... entry.
inline constexpr char bad_inputs[] =
    "brenlo-info: give an image, its two lanes (.UPR and .LWR, or --upper and --lower), the "
    "image with one or both of them, or one of them with --releases\n";
// No conversion; the options it names are the ones that need the whole image, while --releases
// works from one chip alone.
inline constexpr char one_chip_needs_image[] =
    "brenlo-info: one chip without the image makes no image: it is compared with --releases "
    "only; give the image beside it, or both chips, for --where, --where-in, --stack, --export, "
    "-x, --against and --svg\n";
// %s: the --fill value as typed, so the user sees what was rejected.
inline constexpr char bad_fill[] = "brenlo-info: --fill %s: a hex byte from 0 to ff\n";
// %s: the --chip value as typed.
inline constexpr char bad_chip[] =
    "brenlo-info: --chip %s: a size in bytes (with K or M) or a 27C part\n";
// %s: the -a value as typed.
inline constexpr char bad_address[] =
    "brenlo-info: -a %s: a hex number from 0 to ffffffff, with or without 0x\n";
// No conversion: the message names both options itself, as do the option-pairing messages that
// follow without arguments.
inline constexpr char force_without_extract[] = "brenlo-info: --force needs -x DIR\n";
inline constexpr char lanes_without_export[] = "brenlo-info: --lanes needs --export\n";
// No conversion; --diff OLD NEW takes its own two images and nothing else.
inline constexpr char diff_alone[] =
    "brenlo-info: --diff OLD NEW compares two images and takes no other inputs\n";
// %s: the output path as given.
inline constexpr char output_without_name[] =
    "brenlo-info: %s: an output is a file: the path names none\n";
// %s: the --disassemble value as typed.
inline constexpr char bad_disassemble[] =
    "brenlo-info: --disassemble %s: give a count of instructions each way, 0 to 100\n";
// The decoder could not be loaded (or Capstone refused): why.
inline constexpr char decoder_unavailable[] =
    "brenlo-info: --disassemble: the 68000 decoder cannot be opened (%s)\n";
// The same for --stack FILE, whose calls and frame are all told by decoding.
inline constexpr char stack_decoder_unavailable[] =
    "brenlo-info: --stack %s: the 68000 decoder cannot be opened (%s): no call or frame of the "
    "dump is told\n";
// No conversion.
inline constexpr char disassemble_without_where[] =
    "brenlo-info: --disassemble shows the instructions at the addresses of -w or --where-in: "
    "give them\n";
// %s: the export format, one of the symbol lists nm or ghidra by help's --export entry.
inline constexpr char symbols_without_lanes[] =
    "brenlo-info: --export %s lists the symbols at their device addresses: --lanes does not "
    "apply\n";
// %s: the --frame value as typed; bus, address and other are the only values it offers.
inline constexpr char bad_frame[] =
    "brenlo-info: --frame %s: the frame is bus or address (a bus or address error's seven words) "
    "or other (any other exception's status register and program counter)\n";
inline constexpr char frame_without_stack[] =
    "brenlo-info: --frame says how the dump of --stack begins: give --stack FILE\n";
inline constexpr char elf_without_lanes[] =
    "brenlo-info: --export elf writes the image at its device addresses: --lanes does not "
    "apply\n";
// No conversion; --make-pattern takes --chip PART and no inputs.
inline constexpr char make_pattern_alone[] =
    "brenlo-info: --make-pattern DIR writes the test pattern for a part: give --chip PART and no "
    "inputs\n";
// Both %llu conversions read unsigned long long, so narrower counts must be cast to it before the
// call; printf reads the wrong bytes otherwise.
inline constexpr char pattern_chip_too_small[] =
    "brenlo-info: --chip %s: too small for the test pattern, whose record's header takes %llu "
    "bytes of each chip: give %llu or more\n";  // chip, then the smallest size twice
// No conversion.
inline constexpr char releases_without_chips[] =
    "brenlo-info: --releases tells which image the chips read back hold: give them, as "
    "--upper FILE --lower FILE or as .UPR and .LWR\n";
// %s: the option given beside --diff.
inline constexpr char not_for_diff[] = "brenlo-info: %s does not apply to --diff OLD NEW\n";
// %s: the option given beside --checksum.
inline constexpr char not_for_checksum[] =
    "brenlo-info: %s does not apply to --checksum HEX --releases IMAGE...\n";
inline constexpr char checksum_without_releases[] =
    "brenlo-info: --checksum HEX finds the release whose chips sum to it: give --releases "
    "IMAGE...\n";
// No conversion; --checksum works from the release images alone.
inline constexpr char checksum_alone[] =
    "brenlo-info: --checksum HEX --releases IMAGE... sums the releases' chips, not chips read "
    "back: give no inputs\n";
// %s: the --checksum value as typed.
inline constexpr char bad_checksum[] =
    "brenlo-info: --checksum %s: a hex number from 0 to ffffffff, as the chip's label gives "
    "it\n";
// %s: the option given beside --make-pattern.
inline constexpr char not_for_make_pattern[] =
    "brenlo-info: %s does not apply to --make-pattern DIR\n";
// An option whose value was left out, and the option that stands in its
// place (or is written as its value).
inline constexpr char value_is_an_option[] =
    "brenlo-info: %s: its value is missing: %s is an option\n";
// No conversion; the lanes form of an image is the same --upper FILE --lower FILE pair as in
// usage.
inline constexpr char bad_diff[] =
    "brenlo-info: --diff takes two images, each a file or its two lanes as --upper FILE "
    "--lower FILE\n";
// Two %s: the two words that name the same stream.
inline constexpr char stream_given_twice[] =
    "brenlo-info: %s and %s name one stream (standard input, a FIFO, a device): its bytes can be "
    "read only once; give it once\n";
// %s: the folder given to --releases.
inline constexpr char no_release_in_folder[] =
    "brenlo-info: --releases %s: the folder holds no image to compare the chips with\n";
// %s: the file given to --releases.
inline constexpr char release_not_an_image[] =
    "brenlo-info: --releases %s: not an image: its bytes begin with no record\n";
// %s: the format word as typed; the five formats it lists are those of help's --export entry.
inline constexpr char bad_export_format[] =
    "brenlo-info: --export %s: the format is ihex (Intel HEX), srec (S-records) or elf (an "
    "ELF file of the image and its symbols), or a list of the symbols: nm (nm's) or ghidra "
    "(for Ghidra's ImportSymbolsScript)\n";
// %s: the --where word as typed.
inline constexpr char bad_where[] =
    "brenlo-info: --where %s: a hex number from 0 to ffffffff, with or without 0x, or a "
    "symbol: NAME, NAME+HEX or PROG:NAME+HEX\n";
// Two %s: the --where word, then the symbol name taken from it.
inline constexpr char no_such_symbol[] =
    "brenlo-info: --where %s: no program's listing holds the symbol %s\n";
// Three %s: the --where word, the program named before its colon, then the symbol.
inline constexpr char program_lacks_symbol[] =
    "brenlo-info: --where %s: the listing of %s lacks the symbol %s\n";
// %s: the --where word whose symbol value plus offset passes 32 bits.
inline constexpr char symbol_passes_end[] =
    "brenlo-info: --where %s: the address passes ffffffff, the last of 32 bits\n";
// An input whose text of records does not parse: the file, its format,
// the line and what is wrong there.
inline constexpr char bad_text[] = "brenlo-info: %s: %s, line %lu: %s\n";
// The %s before %lu is the listing's path and the one after it is what is wrong on that line; %lu
// needs an unsigned long.
inline constexpr char not_a_listing[] =
    "brenlo-info: %s: not a symbol listing of brenlo's: line %lu: %s\n";
// Two %s: the dump's path, then what makes it no dump.
inline constexpr char not_a_stack_dump[] = "brenlo-info: %s: not a stack dump: %s\n";
// As not_a_stack_dump, with the line number, an unsigned long, between the two.
inline constexpr char not_a_stack_dump_line[] = "brenlo-info: %s: not a stack dump: line %lu: %s\n";

}  // namespace brenlo::info_msg
