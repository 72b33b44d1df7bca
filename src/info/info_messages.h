#pragma once
// Every text brenlo-info prints: the fault and warning lines (standard
// output, behind the image offset they concern), the listing and summary, and the errors
// (standard error). Offsets and addresses are lower-case hex, as brenlo -v
// prints its final address.

namespace brenlo::info_msg {

// Faults of the record walk, at the record's own offset.
inline constexpr char no_tag[] = "no record here: the tag is not \"Vaxo\"";
inline constexpr char header_cut[] = "record header cut: %llu of 32 bytes";
inline constexpr char name_without_nul[] = "name field without a NUL in its 20 bytes";
inline constexpr char empty_name[] = "empty name";
inline constexpr char size_too_large[] = "body size %llu is larger than 262144";
inline constexpr char body_cut[] = "record cut: its body holds %llu of %llu bytes";
inline constexpr char program_cut[] = "converted program shorter than its 36-byte header";
inline constexpr char program_size[] =
    "converted program: 36 + text %llx + data %llx is not its size %llx";
inline constexpr char data_base[] = "converted program: data base %llx is not 800";
inline constexpr char bss_base[] = "converted program: bss base %llx is not 800 + data %llx";
inline constexpr char text_base[] =
    "converted program: text base %llx is not the record's address + 68 (%llx): the image was "
    "made for start address %llx";
// At the first byte that is not FF behind the last record.
inline constexpr char tail_not_erased[] =
    "not erased: bytes behind the last record that are not FF";

// Warnings.
inline constexpr char odd_text_base[] =
    "converted program: text base %llx is odd: a 68000 cannot run it";
inline constexpr char past_address_space[] =
    "record at %llx reaches past ffffff, the end of the 68000's address space";

// Lanes against the image, at the first image offset concerned.
inline constexpr char lanes_differ[] = "the lanes differ from the image";
inline constexpr char lanes_short[] = "the lanes end before the image";
inline constexpr char lanes_behind_image[] = "the lanes hold bytes other than FF behind the image";
inline constexpr char lane_lengths[] = "%s is longer than %s and not erased there";
inline constexpr char chip_too_small[] = "the lanes take %llu bytes each; the chip holds %llu";

// --against, at the record's offset (or 0 for a file with no record).
inline constexpr char no_record_for_file[] = "%s: no record of this name";
inline constexpr char record_without_file[] = "record %s: none of the given files accounts for it";
inline constexpr char other_bytes[] = "record %s: other bytes than %s";
inline constexpr char other_lengths[] =
    "record %s: text and data lengths %llx and %llx are not those of %s (%llx and %llx)";

// --extract.
inline constexpr char unsafe_name[] = "record %s: not extracted: the name %s";
inline constexpr char exists[] = "record %s: not extracted: %s exists (--force replaces it)";

// The listing.
inline constexpr char listing_title[] = "%8s  %8s  %-25s  %6s  %s\n";
inline constexpr char listing_line[] = "%8llx  %8llx  %-25s  %6llu  %s";
inline constexpr char listing_program[] = "  text %llx+%llx  data %llx+%llx  bss %llx+%llx";
inline constexpr char local_time[] = "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld";  // ISO 8601
inline constexpr char no_time[] = "-";
inline constexpr char fault_line[] = "%llx: %s\n";
inline constexpr char warning_line[] = "%llx: warning: %s\n";
inline constexpr char summary_records[] = "records      %llu\n";
inline constexpr char summary_bytes[] = "image bytes  %llu\n";
inline constexpr char summary_end[] = "end address  %llx\n";
inline constexpr char summary_tail[] = "erased tail  %llu\n";
inline constexpr char summary_chip[] = "chip         %llu bytes each: %llu used, %llu free\n";
inline constexpr char summary_input[] = "%s  %llu bytes  sum16 %04x  crc32 %08llx\n";

// --json, written as the walk goes: the head, each record behind its
// separator, and the rest of the document as one object's members.
inline constexpr char json_head[] = "{\"start\": %llu, \"records\": [";
inline constexpr char json_record[] = "%s%s";   // ", " but before the first; the record
inline constexpr char json_rest[] = "], %s\n";  // the members of the rest, without its "{"

// Errors, on standard error.
inline constexpr char error_line[] = "brenlo-info: %s\n";
inline constexpr char usage[] =
    "usage: brenlo-info [-q] [--json] [-a HEX] [--chip SIZE] [-x DIR [--force]] FILE... "
    "[--against FILE...]\n"
    "Try 'brenlo-info --help' for more information.\n";
inline constexpr char cannot_read[] = "brenlo-info: %s: cannot read it\n";
inline constexpr char cannot_write[] = "brenlo-info: %s: cannot write it\n";
inline constexpr char bad_inputs[] =
    "brenlo-info: give an image (.ABS), its two lanes (.UPR and .LWR), or all three\n";
inline constexpr char bad_chip[] =
    "brenlo-info: --chip %s: a size in bytes (with K or M) or a 27C part\n";

}  // namespace brenlo::info_msg
