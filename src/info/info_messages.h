/*
 * Holds every text as a constant char array. Most are printf patterns whose conversions fix the
 * number, order and type of the arguments a caller passes. Fault and warning texts carry no offset
 * and no newline; fault_line and warning_line add both. The lane, where and summary lines end in
 * their own newline. Most numbers take %llx or %llu and so go through number() in format.h. Texts
 * filled by format() are cut at 511 characters. The errors that begin with the program's name are
 * whole lines, written straight to the error stream with fprintf.
 */
#pragma once
// Every text brenlo-info prints: the fault and warning lines (standard
// output, behind the image offset they concern), the listing and summary, the
// help, and the errors (standard error). Addresses and offsets are
// lower-case hex, as brenlo -v prints its final address; sizes, lengths
// and counts are decimal.

namespace brenlo::info_msg {

// Faults of the record walk, at the record's own offset. The layout's
// numbers (32, 20, 262144, 36, 800, 68, ffffff) come from the constants
// that define them.
inline constexpr char no_tag[] = "no record here: the tag is not \"Vaxo\"";
// The bytes present, then the bytes the header needs.
inline constexpr char header_cut[] = "record header cut: %llu of %llu bytes";
// The length of the name field.
inline constexpr char name_without_nul[] = "name field without a NUL in its %llu bytes";
inline constexpr char empty_name[] = "empty name";
// The size found, then the largest allowed.
inline constexpr char size_too_large[] = "body size %llu is larger than %llu";
// The body bytes present, then the size the header gives.
inline constexpr char body_cut[] = "record cut: its body holds %llu of %llu bytes";
inline constexpr char program_cut[] = "converted program shorter than its %llu-byte header";
// Four numbers: the header size, the text length, the data length, and the program's size, which
// their sum does not equal.
inline constexpr char program_size[] =
    "converted program: %llu + text %llu + data %llu bytes is not its size %llu";
// The base found, then the base expected.
inline constexpr char data_base[] = "converted program: data base %llx is not %llx";
// The bss base found, then the data base and the data's length, whose sum is the expected bss
// base.
inline constexpr char bss_base[] =
    "converted program: bss base %llx is not %llx + the data's %llu bytes";
// At the first byte that is not FF behind the last record.
inline constexpr char tail_not_erased[] =
    "not erased: bytes behind the last record that are not FF";
// At offset 0: nothing but FF bytes, or nothing at all.
inline constexpr char no_records[] = "no records: the image is empty, or the chips are blank";

// Where the image lies, at the program's record.
inline constexpr char text_base[] =
    "converted program: text base %llx is not the record's address + %llu (%llx): the image was "
    "made for start address %llx";
// This program's text base, the start address it implies, the name of the program that set it
// first, and that program's start address.
inline constexpr char programs_disagree[] =
    "converted program: text base %llx puts the start address at %llx, but %s put it at %llx";

// Warnings.
inline constexpr char odd_text_base[] =
    "converted program: text base %llx is odd: a 68000 cannot run it";
// The record's address, the end of the space, and how many records reach past it.
inline constexpr char past_address_space[] =
    "record at %llx reaches past %llx, the end of the 68000's address space (%llu records do)";

// Lanes against the image, at the first image offset concerned.
inline constexpr char lanes_differ[] = "the lanes differ from the image";
// Takes no arguments, like the other texts in this group without conversions.
inline constexpr char lanes_short[] = "the lanes end before the image";
// Takes no arguments.
inline constexpr char lanes_behind_image[] = "the lanes hold bytes other than FF behind the image";
// The longer lane's name first, then the shorter one's.
inline constexpr char lane_lengths[] = "%s is longer than %s and not erased there";
// The bytes each lane takes, then the chip's size.
inline constexpr char chip_too_small[] = "the lanes take %llu bytes each; the chip holds %llu";
// The lane's name, its length, then the chip's size.
inline constexpr char lane_longer_than_chip[] =
    "%s holds %llu bytes; the chip holds %llu: the wrong part given, or read with the wrong size";

// Why the lanes differ: per lane, after the summary.
inline constexpr char lane_head[] =
    "%s: %llu bytes differ from the image's %s bytes, at image offsets %llx to %llx; %llu bits "
    "read 0 where the image has 1, %llu read 1 where it has 0\n";
// The lane's name, then lane_even or lane_odd.
inline constexpr char lane_agrees[] = "%s: holds the image's %s bytes\n";
// Indented by two spaces, like the other lines that follow lane_head.
inline constexpr char lane_missing[] =
    "  %llu of them missing: the file ends at image offset %llx\n";
// The %s takes the list built from lane_record pieces, which may end in lane_more_records.
inline constexpr char lane_records[] = "  in records: %s\n";
inline constexpr char lane_record[] = "%s%s (%llu)";  // separator, name, differing bytes
// Follows the last listed record when not all records are named.
inline constexpr char lane_more_records[] = ", and %llu more";
inline constexpr char lane_behind[] =
    "  behind the image: %llu bytes are not FF, the first at image offset %llx\n";
// The %s takes one of the cause_ texts, already filled in.
inline constexpr char lane_cause[] = "  cause: %s\n";
// Filled into the %s of lane_head and lane_agrees that names the image's byte parity.
inline constexpr char lane_even[] = "even";
inline constexpr char lane_odd[] = "odd";
// Two lane names: the one holding the odd bytes, then the one holding the even bytes.
inline constexpr char cause_swapped[] =
    "the chips are swapped: %s holds the odd bytes, %s the even bytes";
// The blank lane's name.
inline constexpr char cause_blank[] = "%s is blank: the chip was not programmed";
// The line's number as %u, an unsigned int rather than number(); then the lane's name; then the
// stuck value, 0 or 1, also as %u.
inline constexpr char cause_address_line[] =
    "address line A%u of the chip read as %s is stuck at %u";
// The same arguments as cause_address_line, with a data line's number.
inline constexpr char cause_data_line[] = "data line D%u of the chip read as %s is stuck at %u";
inline constexpr char cause_bits_cleared[] =
    "only bits cleared: the chip was not erased before it was programmed, or was programmed over "
    "other contents";
inline constexpr char cause_bits_set[] =
    "only bits set: cells that did not take (programming stopped early, too short a pulse, or a "
    "worn chip)";
// The same three counts, in the same order, as lane_head gives.
inline constexpr char cause_unexplained[] =
    "unexplained: %llu bytes differ, %llu bits read 0 where the image has 1, %llu read 1 where it "
    "has 0";

// --where: each place on a line of its own, the address first.
inline constexpr char where_header[] = "%llx  in the header of %s, +%llx (image offset %llx)\n";
inline constexpr char where_program_header[] =
    "%llx  in the program header of %s, +%llx (image offset %llx)\n";
inline constexpr char where_body[] = "%llx  %s +%llx (image offset %llx)\n";
// The address, the record's name, then the pad byte's image offset.
inline constexpr char where_pad[] = "%llx  the pad byte of %s (image offset %llx)\n";
inline constexpr char where_text[] = "%llx  %s text +%llx%s (image offset %llx)\n";
inline constexpr char where_stored_data[] =
    "%llx  %s stored data +%llx, copied to %llx%s (image offset %llx)\n";
// The data's image offset is where its initial value is stored; the running address is the first
// %llx.
inline constexpr char where_data[] = "%llx  %s data +%llx%s (initial value at image offset %llx)\n";
inline constexpr char where_bss[] = "%llx  %s bss +%llx%s\n";
// The address, the constant's name, then the program's name.
inline constexpr char where_constant[] = "%llx  the constant %s of %s\n";
// The address, then the first and last addresses of the image.
inline constexpr char where_nowhere[] = "%llx  not in the image, which lies at %llx up to %llx\n";
// The given address, then the address it reaches; this line ends in a colon.
inline constexpr char where_low_bits[] =
    "%llx  falls nowhere; the 68000 drives 24 address lines, so it reaches %llx:\n";
// These four carry no newline; the caller ends the line.
inline constexpr char where_symbol[] = "  %s";            // the symbol itself
inline constexpr char where_symbol_plus[] = "  %s+%llx";  // below the address
inline constexpr char where_no_symbol[] = "  (no symbol at or below it)";
inline constexpr char where_symbols_missing[] = "  (its symbol listing was not found)";
// A listing's name, then the name it was sought for.
inline constexpr char where_missing_listing[] = "symbols missing: no listing %s found for %s\n";

// Why a file is not a symbol listing of brenlo's.
inline constexpr char listing_unreadable[] = "cannot read it";
inline constexpr char listing_line_end[] = "a line that does not end in CR LF";
inline constexpr char listing_no_title[] = "not the title line of a symbol listing";
inline constexpr char listing_not_a_line[] = "not a line of a symbol listing";
inline constexpr char listing_section[] = "the section word does not fit the type";

// --against, at the record's offset (or the records' end for a file with
// no record).
inline constexpr char no_record_for_file[] = "%s: no record of this name";
inline constexpr char record_without_file[] = "record %s: none of the given files accounts for it";
inline constexpr char other_bytes[] = "record %s: other bytes than %s";
// Six arguments: the record's name, its text and data lengths, the file's name, then the file's
// own two lengths.
inline constexpr char other_lengths[] =
    "record %s: text and data lengths %llu and %llu are not those of %s (%llu and %llu)";

// --extract.
inline constexpr char unsafe_name[] = "record %s: not extracted: the name %s";
// The record's name, then the path found there.
inline constexpr char exists[] = "record %s: not extracted: %s exists (--force replaces it)";
inline constexpr char damaged[] = "record %s: not extracted: the record is damaged";
// The record's name, then the other record's name and offset.
inline constexpr char same_name[] =
    "record %s: not extracted: the record %s at %llx has the same name";

// The listing.
inline constexpr char listing_title[] = "%12s  %13s  %-25s  %10s  %s\n";
// Ends without a newline, so that listing_program and the time can follow on the same line.
inline constexpr char listing_line[] = "%12llx  %13llx  %-25s  %10llu  %s";
inline constexpr char listing_program[] =
    "  text %llx, %llu bytes  data %llx, %llu bytes  bss %llx, %llu bytes";
// Year, month, day, hour, minute and second as int; the offset's sign as a char; then its hours
// and minutes as long, not unsigned long long.
inline constexpr char local_time[] = "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld";  // ISO 8601
// Fills the time column of a record that has no time.
inline constexpr char listing_no_time[] = "-";
// The offset, then the fault text.
inline constexpr char fault_line[] = "%llx: %s\n";
inline constexpr char warning_line[] = "%llx: warning: %s\n";
// The summary labels are padded to one column of fifteen characters.
inline constexpr char summary_records[] = "records        %llu\n";
inline constexpr char summary_bytes[] = "image bytes    %llu\n";
inline constexpr char summary_start_given[] = "start address  %llx (given)\n";
inline constexpr char summary_start_program[] = "start address  %llx (from the text base of %s)\n";
inline constexpr char summary_start_assumed[] =
    "start address  %llx (assumed: no converted program, no -a)\n";
inline constexpr char summary_end[] = "end address    %llx\n";
inline constexpr char summary_tail[] = "erased tail    %llu bytes\n";
inline constexpr char summary_chip[] = "chip           %llu bytes each: %llu used, %llu free\n";
// Used in place of summary_chip when the lanes take more than the chip holds.
inline constexpr char summary_chip_over[] =
    "chip           %llu bytes each: %llu used, %llu too many\n";
// The path, the byte count, a 16-bit sum as four hex digits through %04x (an unsigned int), then a
// CRC-32 as eight hex digits.
inline constexpr char summary_input[] = "%s  %llu bytes  sum16 %04x  crc32 %08llx\n";

// --json, written as the walk goes: the head, each record behind its
// separator, and the rest of the document as one object's members.
inline constexpr char json_head[] = "{\"start\": %llu, \"records\": [";
inline constexpr char json_record[] = "%s%s";   // ", " but before the first; the record
// Closes the records array before the remaining members.
inline constexpr char json_rest[] = "], %s\n";  // the members of the rest, without its "{"

// Errors, on standard error.
inline constexpr char error_line[] = "brenlo-info: %s\n";
// Printed after bad_inputs when the inputs do not sort into a valid set.
inline constexpr char usage[] =
    "usage: brenlo-info [-q] [--json] [-a HEX] [--chip SIZE] [-x DIR [--force]]\n"
    "                   [-w HEX]... [--symbols PATH]... [--upper FILE --lower FILE]\n"
    "                   [FILE...] [--against FILE...]\n"
    "Try 'brenlo-info --help' for more information.\n";
// Printed as it stands; it has no conversions.
inline constexpr char help[] =
    "usage: brenlo-info [OPTION]... FILE... [--against FILE...]\n"
    "Lists and verifies a brenlo image, or its two byte lanes read back from the\n"
    "chips, or all three; checks it against the files it was made from; extracts them.\n"
    "\n"
    "  FILE...                 the image (- reads it from standard input), its lanes\n"
    "                          (.UPR even bytes, .LWR odd bytes), or all three\n"
    "      --upper FILE        the lane of even bytes, whatever its name\n"
    "      --lower FILE        the lane of odd bytes, whatever its name\n"
    "  -a, --address HEX       the first record's address, 0 to ffffffff (default: from\n"
    "                          the first converted program, else 206000)\n"
    "      --chip SIZE         each chip's size: bytes, 128K, 1M, or a part (27C010)\n"
    "  -w, --where HEX         which record, program and symbol an address falls in\n"
    "      --symbols PATH      a symbol listing, or a folder of them (default: beside\n"
    "                          the image)\n"
    "      --against FILE...   the files the image was made from (patterns as brenlo\n"
    "                          expands them); takes the words that follow\n"
    "  -x, --extract DIR       write each record's body to DIR/NAME (DIR is made)\n"
    "      --force             with -x: replace files that were there before\n"
    "      --json              the same facts as one JSON document\n"
    "  -q, --quiet             only the fault lines and the exit status\n"
    "  -h, --help              this text\n"
    "      --version           the version\n"
    "\n"
    "Exit status: 0 sound, 1 a fault, 2 a wrong option or a file that cannot be read\n"
    "or written.\n"
    "\n"
    "Example: brenlo-info --chip 27C010 ZKFILE.ABS --upper even.bin --lower odd.bin\n";
// The %s takes the version text.
inline constexpr char version[] = "brenlo-info %s\n";
inline constexpr char cannot_read[] = "brenlo-info: %s: cannot read it\n";
inline constexpr char cannot_write[] = "brenlo-info: %s: cannot write it\n";
inline constexpr char cannot_make_folder[] = "brenlo-info: %s: cannot make the folder\n";
inline constexpr char no_match[] = "brenlo-info: %s: no file matches it\n";
// Fills the %s of cannot_write when writing the output fails.
inline constexpr char standard_output[] = "standard output";
// Carries no usage text; run_info appends info_msg::usage itself.
inline constexpr char bad_inputs[] =
    "brenlo-info: give an image, its two lanes (.UPR and .LWR, or --upper and --lower), or all "
    "three\n";
// The rejected argument of --chip.
inline constexpr char bad_chip[] =
    "brenlo-info: --chip %s: a size in bytes (with K or M) or a 27C part\n";
// The rejected argument of -a.
inline constexpr char bad_address[] =
    "brenlo-info: -a %s: a hex number from 0 to ffffffff, with or without 0x\n";
inline constexpr char force_without_extract[] = "brenlo-info: --force needs -x DIR\n";
// The rejected argument of --where.
inline constexpr char bad_where[] =
    "brenlo-info: --where %s: a hex number from 0 to ffffffff, with or without 0x\n";
// The listing's path, the line number as %lu, then the reason.
inline constexpr char not_a_listing[] =
    "brenlo-info: %s: not a symbol listing of brenlo's: line %lu: %s\n";

}  // namespace brenlo::info_msg
