#pragma once
// What the printers print: the listing, the summary, why lanes differ,
// --where's answers, the JSON document's frame.
// Addresses and offsets are lower-case hex, as brenlo -v prints its final
// address; sizes, lengths and counts are decimal. A sentence that gives a
// number of bytes in decimal (a size, a distance, a count of bytes) writes
// its offsets, addresses and masks with 0x, so that no number in it can be
// read in the other base; counts of other things (records, reads, bits)
// and byte values as a programmer shows them (FF, a checksum) are no
// reason to.

namespace brenlo::info_msg {

// Why the lanes differ: per lane, after the summary.
// The counts in them: each in its singular where it is 1.
inline constexpr char lane_head[] =
    "%s: %s from the image's %s bytes, %s; %s where the image has 1, %s where it has 0\n";
inline constexpr const char* bytes_differ[] = {"%llu byte differs", "%llu bytes differ"};
inline constexpr const char* at_offsets[] = {"at image offset 0x%llx",
                                             "at image offsets 0x%llx to 0x%llx"};
inline constexpr const char* bits_read_0[] = {"%llu bit reads 0", "%llu bits read 0"};
inline constexpr const char* read_1[] = {"%llu reads 1", "%llu read 1"};
inline constexpr const char* bytes_not_ff[] = {"%llu byte is not FF", "%llu bytes are not FF"};
inline constexpr char lane_agrees[] = "%s: holds the image's %s bytes\n";
inline constexpr char lane_missing[] =
    "  %llu of them missing: the file ends at image offset 0x%llx\n";
inline constexpr char lane_records[] = "  in records: %s\n";
inline constexpr char lane_record[] = "%s%s (%llu)";  // separator, name, differing bytes
inline constexpr char lane_more_records[] = ", and %llu more";
inline constexpr char lane_behind[] = "  behind the image: %s, the first at image offset 0x%llx\n";
// -q: only the cause of each lane that has one.
inline constexpr char lane_cause_quiet[] = "%s: cause: %s\n";
inline constexpr char lane_cause[] = "  cause: %s\n";
inline constexpr char lane_even[] = "even";
inline constexpr char lane_odd[] = "odd";
inline constexpr char cause_swapped[] =
    "the chips are swapped: %s holds the odd bytes, %s the even bytes";
inline constexpr char cause_blank[] = "%s is blank: the chip was not programmed";
inline constexpr char cause_address_line[] =
    "address line A%u of the chip read as %s%s is stuck at %u";
inline constexpr char cause_data_line[] = "data line D%u of the chip read as %s%s is stuck at %u";
// Where a line named is probed: the pin of the part (--chip), the CPU's
// line behind it.
inline constexpr char probe_pin[] = " (pin %u of its %s; the CPU's %s)";
inline constexpr char probe_cpu[] = " (the CPU's %s)";
inline constexpr char cpu_address_line[] = "A%u";
inline constexpr char cpu_data_line[] = "D%u";
inline constexpr char cause_bits_cleared[] =
    "only bits cleared: the chip was not erased before it was programmed, or was programmed over "
    "other contents";
inline constexpr char cause_bits_set[] =
    "only bits set: cells that did not take (programming stopped early, too short a pulse, or a "
    "worn chip)";
// Behind bits set and charge lost, where the image burns over the chip:
// programming turns a 1 into 0, so the bits read 1 take it again.
inline constexpr char cause_burn_again[] =
    "; the same image burns over it without erasing; a chip that loses bits again is worn";
inline constexpr const char* programmed_bits_read_1[] = {"%llu programmed bit reads 1",
                                                         "%llu programmed bits read 1"};
inline constexpr char cause_charge_loss[] =
    "charge lost: %s, scattered over a chip otherwise right: cells that held their 0 are leaking "
    "(an old or a worn chip)";
inline constexpr char cause_charge_flipping[] =
    "charge lost: %s in some reads and 0 in others: cells that held their 0 are leaking, too weak "
    "to read alike";
// The release (or the releases whose lane fits alike, each behind
// over_between).
inline constexpr char cause_burned_over[] =
    "programmed over %s without erasing: erase it, then program it";
// The programmer's faults: the block's bytes, the blocks hit.
inline constexpr char cause_block_start[] =
    "the bytes differ only at the first byte of %u-byte blocks (%s): the programmer or its "
    "timing (read again slower, or on another programmer)";
inline constexpr char cause_block_end[] =
    "the bytes differ only at the last byte of %u-byte blocks (%s): the programmer or its "
    "timing (read again slower, or on another programmer)";
inline constexpr char cause_block_every_other[] =
    "every other %u-byte block reads %02X (%s differ), the rest agrees: the programmer or its "
    "timing (read again slower, or on another programmer)";
inline constexpr const char* n_blocks[] = {"%llu block", "%llu blocks"};
inline constexpr char cause_one_value[] =
    "every byte of %s reads %02X: the programmer or its timing (read again slower, or on another "
    "programmer)";
inline constexpr char cause_same_chip[] =
    "the %s chip was read twice: %s holds its bytes too, not those of the %s chip";
inline constexpr char cause_same_chip_alone[] =
    "%s and %s hold the same bytes: one chip was read twice";
inline constexpr char cause_interrupted[] =
    "the programming or the read stopped at image offset %llx (%s +%llx): from there on the "
    "chip reads erased";
inline constexpr char cause_short[] =
    "%s ends early: it holds %llu of the lane's %llu bytes, and those agree";
inline constexpr char cause_mirrored[] =
    "the read repeats every %s: a %s read as a larger part, or an upper address line not "
    "connected";
inline constexpr char cause_mirrored_chip[] = "chip of %s";
inline constexpr char cause_fill[] =
    "behind the image every byte reads %02X, not FF: the programmer fills its buffer with %02X "
    "(--fill %02X counts it as erased)";
inline constexpr char cause_address_lines_swapped[] =
    "A%u%s and A%u%s crossed: each byte is read from the address with those two bits exchanged";
inline constexpr char cause_address_lines_shorted[] =
    "A%u%s and A%u%s tied: both read as the %s of the two";
inline constexpr char cause_data_lines_swapped[] =
    "D%u%s and D%u%s crossed: those two bits are exchanged in every byte";
inline constexpr char cause_data_address_short[] =
    "D%u%s follows A%u%s: it reads %u wherever A%u is %u, and right elsewhere";
inline constexpr char cause_whole_image[] =
    "%s holds the whole image from its start, not its %s bytes: the image file was burned "
    "instead of its lane; burn the .%s file";
inline constexpr char cause_inverted[] =
    "every bit of %s reads inverted: an inverting buffer, or the data polarity set wrong";
inline constexpr char cause_inverted_lines[] =
    "%s inverted in every byte of the chip read as %s: a data line fault of its own kind";
inline constexpr char cause_line_inverted[] = "data line %s reads";
inline constexpr char cause_lines_inverted[] = "data lines %s read";
inline constexpr char cause_shifted_up[] =
    "%s holds its lane shifted by +%llu bytes: it was burned from chip offset 0x%llx, not 0 (the "
    "programmer's start address or buffer offset set to 0x%llx)";
inline constexpr char cause_shifted_down[] =
    "%s holds its lane shifted by -%llu bytes: it was burned from lane offset 0x%llx, not 0 (the "
    "programmer's file offset or buffer start set to 0x%llx)";
inline constexpr char cause_other_lane[] =
    "%s holds the image's %s bytes, the %s chip's lane: the other lane was burned into it, or the "
    "other chip was read";
inline constexpr char cause_and[] = "AND";
inline constexpr char cause_or[] = "OR";
// Behind a cause found in the other chip's bytes.
inline constexpr char cause_holds[] = " (%s holds the %s chip's bytes)";
// Sizes in the cause lines: KiB or MiB where they are whole.
inline constexpr char size_mib[] = "%llu MiB";
inline constexpr char size_kib[] = "%llu KiB";
inline constexpr char size_bytes[] = "%llu bytes";
inline constexpr char cause_unexplained[] =
    "unexplained: %s, %s where the image has 1, %s where it has 0";

// --disassemble: the instructions around an address, its own marked with >;
// the bytes in words, the symbol an instruction begins at behind it.
inline constexpr char disasm_inside[] = "%s  %llx is inside the instruction at %llx\n";
inline constexpr char disasm_line[] = "%s  %c %6llx  %-20s  %s%s\n";
inline constexpr char disasm_symbol[] = "    <%s>";
inline constexpr char disasm_cut[] = "    (cut by the text's end)";

// --where: each place on a line of its own, the address first.
inline constexpr char where_header[] =
    "%llx  in the header of %s, +%llx (image offset %llx, %s +%llx)\n";
inline constexpr char where_program_header[] =
    "%llx  in the program header of %s, +%llx (image offset %llx, %s +%llx)\n";
inline constexpr char where_body[] = "%llx  %s +%llx (image offset %llx, %s +%llx)\n";
inline constexpr char where_pad[] = "%llx  the pad byte of %s (image offset %llx, %s +%llx)\n";
inline constexpr char where_text[] = "%llx  %s text +%llx%s (image offset %llx, %s +%llx)\n";
inline constexpr char where_stored_data[] =
    "%llx  %s stored data +%llx, copied to %llx%s (image offset %llx, %s +%llx)\n";
inline constexpr char where_data[] =
    "%llx  %s data +%llx%s (initial value at image offset %llx, %s +%llx)\n";
inline constexpr char where_bss[] = "%llx  %s bss +%llx%s\n";
inline constexpr char where_bss_end[] = "%llx  %s end of bss (one past its last byte)%s\n";
// A faulty program's header gives a text or data longer than its body:
// what lies behind the body's end is in no byte of the image.
inline constexpr char where_text_unstored[] =
    "%llx  %s text +%llx%s (not in the image: the record's body ends before it)\n";
inline constexpr char where_data_unstored[] =
    "%llx  %s data +%llx%s (no initial value in the image: the record's body ends before it)\n";
inline constexpr char where_query[] = "%s: ";  // --where NAME: the name as given
// Before the answers of a name longer than a listing keeps.
inline constexpr char where_cut[] = "listings keep %u letters: %s\n";
inline constexpr char where_in_indent[] = "    ";  // --where-in: the answers under their line
inline constexpr char where_constant[] = "%llx  the constant %s of %s\n";
inline constexpr char where_nowhere[] = "%llx  not in the image, which lies at %llx up to %llx\n";
inline constexpr char where_low_bits[] =
    "%llx  falls nowhere; the 68000 drives 24 address lines, so it reaches %llx:\n";
inline constexpr char where_symbol[] = "  %s";            // the symbol itself
inline constexpr char where_symbol_plus[] = "  %s+%llx";  // below the address
// Behind a symbol whose name its listing holds at other values too.
inline constexpr char where_symbol_also[] =
    " (one of %u symbols of this name in the listing: also at %s)";
inline constexpr char where_also_value[] = "%llx";
inline constexpr char where_also_between[] = ", ";
inline constexpr char where_no_symbol[] = "  (no symbol at or below it)";
inline constexpr char where_symbols_missing[] = "  (its symbol listing was not found)";
inline constexpr char where_symbols_unfit[] = "  (its symbol listing does not fit it)";
inline constexpr char where_missing_listing[] = "symbols missing: no listing %s found for %s\n";
inline constexpr char where_unfit_listing[] =
    "the listing %s does not fit %s (written for another address or another build)\n";
inline constexpr char where_unused_listing[] =
    "symbols unused: %s is the listing of no program of the image\n";

// The listing.
inline constexpr char listing_title[] = "%12s  %13s  %-25s  %10s  %s\n";
inline constexpr char listing_line[] = "%12llx  %13llx  %-25s  %10llu  %s";
// Behind the name of a record the walk found behind damage.
inline constexpr char listing_resynced[] = "  (found behind damage)";
inline constexpr char listing_program[] = "  text 0x%llx, %s  data 0x%llx, %s  bss 0x%llx, %s";
inline constexpr char local_time[] = "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld";  // ISO 8601
inline constexpr char listing_no_time[] = "-";
// A fault at its image offset, and at that offset's chip and place in it.
inline constexpr char fault_line[] = "%llx (%s +%llx): %s\n";
inline constexpr char warning_line[] = "%llx (%s +%llx): warning: %s\n";
inline constexpr char summary_records[] = "records        %llu\n";
inline constexpr char summary_bytes[] = "image bytes    %llu\n";
inline constexpr char summary_start_given[] = "start address  %llx (given)\n";
inline constexpr char summary_start_program[] = "start address  %llx (from the text base of %s)\n";
inline constexpr char summary_start_file[] = "start address  %llx (from the addresses of %s)\n";
inline constexpr char summary_start_assumed[] =
    "start address  %llx (assumed: no converted program, no -a)\n";
inline constexpr char summary_end[] = "end address    %llx\n";
inline constexpr char summary_tail[] = "erased tail    %s\n";
inline constexpr char summary_not_verified[] =
    "contents       not checked against an image: the lanes make an image, which need not be "
    "the right one\n";
inline constexpr char summary_pattern[] =
    "contents       checked against brenlo-info's test pattern of a %s, which the lanes hold\n";
// A size that is no part of the 27C series.
inline constexpr char summary_pattern_bytes[] =
    "contents       checked against brenlo-info's test pattern of chips of %llu bytes, which "
    "the lanes hold\n";
inline constexpr char summary_chip[] = "chip           %llu bytes each: %llu used, %llu free\n";
inline constexpr char summary_chip_over[] =
    "chip           %llu bytes each: %llu used, %llu too many\n";
// Each chip as the programmer shows it: its lane, then FF to its size.
inline constexpr char summary_chip_sums[] =
    "%s chip     sum16 %04x  sum32 %08lx  crc32 %08lx  (its lane, then FF to %llu bytes)\n";
// Each input's own bytes, as a programmer shows a file loaded alone.
inline constexpr char summary_input[] =
    "%s  %s  sum16 %04x  crc32 %08llx  (its bytes alone, no fill)\n";
// An input that is a text of records (walk/hex_reader.h): its format, the
// bytes it gives from their first address; then the addresses no record
// gives (the first few), its start record and its S-record header.
inline constexpr char summary_input_text[] = "%s  %s, %s from %llx  sum16 %04x  crc32 %08llx\n";
inline constexpr char summary_reads_mixed[] = "reads of several formats";
inline constexpr char summary_text_gaps[] = "  %s: given by no record, read as %02x: %s\n";
inline constexpr char summary_gap[] = "%llx-%llx";
inline constexpr char summary_gap_between[] = ", ";
inline constexpr char summary_gaps_more[] = " and %llu more";
inline constexpr char summary_text_start[] = "  %s: start record %llx\n";
inline constexpr char summary_text_start_segment[] = "  %s: start record %04llx:%04llx (CS:IP)\n";
inline constexpr char summary_text_header[] = "  %s: header %s\n";
// --releases: which image each chip holds (kept with -q), and each image's
// chips as the programmer shows them.
inline constexpr char release_exact[] =
    "release        the %s chip (%s) holds the %s bytes of %s\n";
inline constexpr char release_partly[] =
    "release        the %s chip (%s) holds %s's %s bytes except %s\n";
inline constexpr char release_none[] =
    "release        the %s chip (%s) holds none of the images: the closest is %s's %s bytes, "
    "%llu of %llu bytes agree\n";
inline constexpr char release_explained[] =
    "release        the %s chip (%s) holds the %s bytes of %s once its mistake is undone:\n";
inline constexpr char release_burned_over[] =
    "release        the %s chip (%s) holds the %s bytes of %s programmed over %s without "
    "erasing: erase it, then program it\n";
inline constexpr char release_blank[] =
    "release        the %s chip (%s) is blank: it holds no release\n";
inline constexpr char release_empty[] =
    "release        the %s chip (%s) is empty: it holds no release\n";
inline constexpr char release_not_given[] = "release        the %s chip was not given\n";
// The other images a chip fits as well, each behind its separator.
inline constexpr char release_alike[] =
    "release        the %s chip's bytes fit %s as well: they do not tell these releases apart\n";
inline constexpr char release_alike_between[] = ", ";
inline constexpr char release_cause[] = "  %s";
inline constexpr char release_both[] = "release        the chips hold %s\n";
inline constexpr char release_both_swapped[] =
    "release        the chips hold %s, swapped: each holds the other's lane\n";
inline constexpr char release_two[] =
    "release        upper of %s, lower of %s: chips of two releases\n";
inline constexpr char release_one_lane[] = "release        both chips hold the %s bytes of %s\n";
inline constexpr char release_one_chip[] =
    "release        the %s chip holds its own lane of %s; the %s chip was not given\n";
inline constexpr char release_sums[] =
    "  %s  upper sum16 %04x  crc32 %08lx  lower sum16 %04x  crc32 %08lx  (each lane, then FF to "
    "%llu bytes)\n";

// --checksum HEX: each release, chip and convention whose sum is the
// value (the value, the image, what is summed, the sum, its range), or
// none, with the conventions tried (the value, the sums, the sizes filled
// to, the releases).
inline constexpr char checksum_found[] = "checksum       %x: %s, %s: %s %s\n";
inline constexpr char checksum_none[] =
    "checksum       %x: no release sums to it; tried: %s; each of the upper chip, the lower "
    "chip and both chips; over the %s filled with FF and over the bytes alone, no fill; in %s\n";
inline constexpr char sum_byte_16[] = "byte sum to 16 bits";
inline constexpr char sum_byte_32[] = "byte sum to 32 bits";
inline constexpr char sum_word_high_16[] = "word sum to 16 bits (the first byte high)";
inline constexpr char sum_word_low_16[] = "word sum to 16 bits (the first byte low)";
inline constexpr char sum_word_high_32[] = "word sum to 32 bits (the first byte high)";
inline constexpr char sum_word_low_32[] = "word sum to 32 bits (the first byte low)";
inline constexpr char sum_crc32[] = "CRC-32";
inline constexpr char sum_over_upper[] = "upper chip";
inline constexpr char sum_over_lower[] = "lower chip";
inline constexpr char sum_over_pair[] = "both chips";
// A sum's range: filled to a part or to a size, one chip or both; the
// bytes alone, of a lane or of the image.
// Several sizes that sum alike are each named.
inline constexpr char sum_over_part[] = "over the %s filled with FF";
inline constexpr char sum_over_size[] = "over %s filled with FF";
inline constexpr char sum_over_parts[] = "over two of the %s filled with FF";
inline constexpr char sum_over_sizes[] = "over two chips of %s filled with FF";
inline constexpr char sum_lane_alone[] = "over its lane's %llu bytes alone, no fill";
inline constexpr char sum_image_alone[] = "over the image's %llu bytes alone, no fill";
inline constexpr char sum_between[] = ", ";
inline constexpr char sum_or[] = " or ";
inline constexpr char sum_and[] = " and ";
inline constexpr const char* n_releases[] = {"%llu release", "%llu releases"};

// --json, written as it is made: the head, each record behind its
// separator, then the rest of the document's members, those before the
// faults as one object's (without its braces), each fault and warning,
// the members behind them, and with --where each of its entries and the
// members behind those.
inline constexpr char json_head[] = "{\"start\": %llu, \"records\": [";
inline constexpr char json_record[] = "%s%s";  // ", " but before the first; the record
inline constexpr char json_to_faults[] = "], %s,\"faults\":[";
inline constexpr char json_to_warnings[] = "],\"warnings\":[";
inline constexpr char json_after_findings[] = "]%s%s";  // "," and the members behind, if any
inline constexpr char json_to_where[] = ",\"where\":[";
inline constexpr char json_entry[] = "%s%s";  // "," but before the first; the entry
inline constexpr char json_from_where[] = "],\"symbols_missing\":";
inline constexpr char json_symbols_unfit[] = ",\"symbols_unfit\":";
inline constexpr char json_symbols_unused[] = ",\"symbols_unused\":";
inline constexpr char json_end[] = "}\n";

// --diff OLD NEW: its record lines, which give sizes, all with 0x.
inline constexpr char diff_fault[] = "fault: %s\n";
// With --json, written as it is made: the chips, each record behind its
// separator (json_entry), whether the bytes are the same, each fault.
inline constexpr char diff_json_head[] = "{\"diff\":{\"chips\":%s,\"records\":[";
inline constexpr char diff_json_faults[] = "],\"same_bytes\":%s},\"faults\":[";
inline constexpr char diff_json_end[] = "]}\n";
inline constexpr char diff_added[] = "added %s at 0x%llx (image offset 0x%llx), %s\n";
inline constexpr char diff_removed[] = "removed %s, at 0x%llx before\n";
inline constexpr char diff_changed[] = "changed %s: %s, the first at image offset 0x%llx (%s)";
// The fields that differ, behind the changed line's parts: "; " before the
// first, ", " between them, each its old and its new value. The size is a
// count of bytes, so the line's offsets are written with 0x; the pad byte
// is a byte value, as a programmer shows it.
inline constexpr char diff_fields_begin[] = "; ";
inline constexpr char diff_fields_between[] = ", ";
inline constexpr char diff_field_name[] = "name %s to %s";
inline constexpr char diff_field_name_rest[] = "the bytes behind its name %s to %s";
inline constexpr char diff_field_time[] = "time %s to %s";
inline constexpr char diff_field_size[] = "size %s to %s bytes";
inline constexpr char diff_field_pad[] = "pad byte %s to %s (hex)";
inline constexpr char diff_size_value[] = "%llu";
inline constexpr char diff_pad_value[] = "%02X";
inline constexpr char diff_no_time[] = "none";
inline constexpr char diff_moved_too[] = "; moved from 0x%llx to 0x%llx";
inline constexpr char diff_line_end[] = "\n";
inline constexpr char diff_moved[] = "moved %s from 0x%llx to 0x%llx, its bytes the same\n";
inline constexpr char diff_unchanged[] = "unchanged %s\n";
inline constexpr char diff_chip_burns[] =
    "%s chip: %s; the new image burns over the old without erasing\n";
inline constexpr char diff_chip_erase[] =
    "%s chip: %s; erase it first: a bit goes from 0 to 1 at %s +0x%llx\n";

// --svg: the picture's texts.
inline constexpr char svg_head[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%u\" height=\"%u\" "
    "viewBox=\"0 0 %u %u\" font-family=\"sans-serif\" font-size=\"11\">\n"
    "<rect width=\"100%%\" height=\"100%%\" fill=\"#ffffff\"/>\n";
inline constexpr char svg_rect[] =
    "<rect x=\"%.2f\" y=\"%u\" width=\"%.2f\" height=\"%u\" fill=\"%s\"/>\n";
inline constexpr char svg_text[] = "<text x=\"%.2f\" y=\"%u\"%s>%s</text>\n";
inline constexpr char svg_text_middle[] = " text-anchor=\"middle\"";
inline constexpr char svg_text_end[] = " text-anchor=\"end\"";
inline constexpr char svg_tail[] = "</svg>\n";
inline constexpr char svg_band_title[] = "%s chip (%s bytes of the image): %s";
inline constexpr char svg_data_line[] = "D%u";
inline constexpr char svg_row_pin[] = "pin %u, CPU %s";
inline constexpr char svg_row_cpu[] = "CPU %s";
inline constexpr char svg_offset[] = "+%llx";
inline constexpr char svg_records_more[] = "and %llu more records";
inline constexpr char svg_legend_record[] = "record";
inline constexpr char svg_legend_free[] = "free (erased)";
inline constexpr char svg_legend_differs[] = "differs from the image";
inline constexpr char svg_legend_unstable[] = "unstable across the reads";
inline constexpr char svg_not_compared[] = "no lanes read back: nothing compared";
inline constexpr char svg_lanes_not_compared[] = "no image given: the lanes are not compared";
inline constexpr char svg_axis[] = "chip offset (hex)";
// Above the close-ups of a lane that differs (the cells in a row); at the
// left of each row the bytes of a cell, at its right its first offset.
inline constexpr char svg_close_ups[] =
    "close-ups from the first byte that differs, %zu cells a row: the bytes of a cell at the "
    "left, the row's first chip offset (hex) at the right";
inline constexpr char svg_close_up_cell[] = "%llu";

// --stack: the dump, its frame, the backtrace, the text pointers and the
// LINK A6 chains, each line led by what it tells.
inline constexpr const char* n_words[] = {"%llu word", "%llu words"};
inline constexpr char stack_dump_at[] = "stack          %s: %s from %llx (the stack pointer)\n";
inline constexpr char stack_dump_unplaced[] =
    "stack          %s: %s from the stack pointer (the dump gives no address)\n";
inline constexpr char stack_indent[] = "    ";  // a place or an instruction under its line
inline constexpr char stack_frame_bus[] = "a bus error";
inline constexpr char stack_frame_address[] = "an address error";
inline constexpr char stack_frame_other[] = "an exception other than a bus or address error";
inline constexpr char stack_access[] = "frame          %s: a %s, %s, in %s (function code %u)\n";
inline constexpr char stack_space_reserved[] = "a reserved space";
inline constexpr char stack_space_user_data[] = "user data space";
inline constexpr char stack_space_user_program[] = "user program space";
inline constexpr char stack_space_supervisor_data[] = "supervisor data space";
inline constexpr char stack_space_supervisor_program[] = "supervisor program space";
inline constexpr char stack_space_cpu[] = "CPU space (an interrupt acknowledge)";
inline constexpr char stack_read[] = "read";
inline constexpr char stack_write[] = "write";
inline constexpr char stack_in_instruction[] = "while an instruction ran";
inline constexpr char stack_not_instruction[] = "during exception processing (not an instruction)";
inline constexpr char stack_access_address[] = "frame          access address %llx:\n";
inline constexpr char stack_even_access[] =
    "frame          the access address is even: an address error's is odd, so this is no "
    "address error's frame\n";
inline constexpr char stack_registers[] =
    "frame          instruction register %04llx, status register %04llx (%s)\n";
inline constexpr char stack_other_frame[] = "frame          %s: status register %04llx (%s)\n";
// The status register: the mode, the interrupt mask, trace, the flags
// X N Z V C (a letter each where it is set, else -).
inline constexpr char stack_status[] = "%s mode, interrupt mask %u%s, flags %s";
inline constexpr char stack_supervisor[] = "supervisor";
inline constexpr char stack_user[] = "user";
inline constexpr char stack_trace_on[] = ", trace on";
inline constexpr char stack_pc[] = "frame          program counter %llx:\n";
inline constexpr char stack_fits[] =
    "frame          the instruction register fits the instruction at %llx, %llu bytes below "
    "the program counter:\n";
inline constexpr char stack_fits_inside[] =
    "frame          the instruction register matches the word at %llx, %llu bytes below the "
    "program counter, inside an instruction as decoded from the symbol below it:\n";
inline constexpr char stack_no_fit[] =
    "frame          the log does not fit this image: no instruction within 10 bytes below the "
    "program counter begins with the instruction register's %04llx\n";
inline constexpr char stack_no_text[] =
    "frame          no program's text of this image lies within 10 bytes below the program "
    "counter: the instruction register is not checked\n";
inline constexpr char stack_odd_pc[] =
    "frame          the program counter is odd: no instruction begins 2 to 10 bytes below it, "
    "and the instruction register is not checked\n";
inline constexpr char stack_before_pc[] =
    "frame          the instruction that ends at the program counter:\n";
inline constexpr char stack_at_pc[] = "frame          the instruction at the program counter:\n";
inline constexpr char stack_no_calls[] =
    "backtrace      none: no longword of the dump points behind a JSR, BSR or TRAP\n";
inline constexpr char stack_backtrace[] = "backtrace      from the stack pointer up:\n";
inline constexpr char stack_call[] = "  %llu  %llx  %s, after %s  (%s)\n";
inline constexpr char stack_text_pointer[] =
    "text pointer   %llx  %s, behind no call: no return address  (%s)\n";
inline constexpr char stack_slot[] = "SP+%llx";  // where a longword lies in the dump
inline constexpr char stack_slot_at[] = "SP+%llx = %llx";
inline constexpr char stack_slot_frame[] = "%s; LINK A6 frame %llx";
inline constexpr char stack_part_offset[] = "%s text +%llx";  // a text address without a symbol
inline constexpr char stack_chain[] = "LINK A6 chain  %s, %s\n";
inline constexpr char stack_chain_frame[] = "%llx";
inline constexpr char stack_chain_link[] = " -> ";
inline constexpr char stack_chain_zero[] = "whose saved A6 is 0: the outermost frame";
inline constexpr char stack_chain_outside[] = "whose saved A6 %llx lies above the dump";
inline constexpr char stack_chain_no_frame[] =
    "whose saved A6 %llx holds no frame (no return address behind a call above it)";
inline constexpr char stack_chain_not_higher[] = "whose saved A6 %llx is not above it";
inline constexpr char stack_chain_joins[] =
    "whose saved A6 %llx is a frame of the chain said above: the two join there";
inline constexpr char stack_no_chain_unplaced[] =
    "LINK A6 chain  not followed: the dump gives no address (SP=HEX, or a line's ADDRESS:)\n";

// A file --make-pattern wrote, and its size.
inline constexpr char pattern_written[] = "%s  %s\n";

}  // namespace brenlo::info_msg
