#pragma once
// What the record walk says of an image: its faults and warnings, each
// behind the image offset it concerns on standard output.
// Addresses and offsets are lower-case hex, as brenlo -v prints its final
// address; sizes, lengths and counts are decimal. A sentence that gives a
// number of bytes in decimal (a size, a distance, a count of bytes) writes
// its offsets, addresses and masks with 0x, so that no number in it can be
// read in the other base; counts of other things (records, reads, bits)
// and byte values as a programmer shows them (FF, a checksum) are no
// reason to.

namespace brenlo::info_msg {

// Faults of the record walk, at the record's own offset. The layout's
// numbers (32, 20, 262144, 36, 800, 68, ffffff) come from the constants
// that define them.
inline constexpr char no_tag[] = "no record here: the tag is not \"Vaxo\"";
inline constexpr char header_cut[] = "record header cut: %llu of %llu bytes";
inline constexpr char name_without_nul[] = "name field without a NUL in its %llu bytes";
inline constexpr char empty_name[] = "empty name";
inline constexpr char size_too_large[] = "body size %llu is larger than %llu";
inline constexpr char body_cut[] = "record cut: its body holds %llu of %s";
inline constexpr const char* n_bytes[] = {"%llu byte", "%llu bytes"};  // a count of bytes
inline constexpr char program_size[] =
    "converted program: %llu + text %llu + data %llu bytes is not its size %llu";
inline constexpr char bss_base[] =
    "converted program: bss base 0x%llx is not 0x%llx + the data's %s";
// At the first byte that is not FF behind the last record.
inline constexpr char tail_not_erased[] =
    "not erased: bytes behind the last record that are not FF";
// Why an input could not be read: past the limit of input_file.h.
inline constexpr char input_too_large[] = "it is larger than 256 MiB, the most one input may hold";
inline constexpr char not_erased_no_record[] =
    "no record, and not erased: bytes that are not FF before any record";
// Damage behind which a record was found: what it is, where the walk went
// on, and the bytes between.
inline constexpr char damage_skipped[] =
    "%s; the walk goes on at 0x%llx, the next record found, %llu bytes on";
// Where a record should be, only erased bytes up to the next record found
// (a lane burned shifted up, a gap between records).
inline constexpr char erased_gap[] = "no record here, only erased bytes up to the next one";
// At offset 0: nothing but FF bytes, or nothing at all.
inline constexpr char no_records[] = "no records: the image is empty, or the chips are blank";

// Between the files of several reads of one chip, where they are named.
inline constexpr char reads_between[] = " + ";

// Why a file could not be read, where the system gives no reason.
inline constexpr char reason_unknown[] = "the system gave no reason";

// Why an input read once could not be read a second time.
inline constexpr char read_again[] = "it changed or went away while it was read";

// Intel HEX and S-records (walk/hex_reader.h): the formats by name, and
// why a line of one does not parse.
inline constexpr char format_binary[] = "binary";
inline constexpr char format_intel_hex[] = "Intel HEX";
inline constexpr char format_s_records[] = "S-records";
inline constexpr char hex_no_mark[] = "the line does not begin with %s: it is no record";
inline constexpr char intel_mark[] = "\":\"";
inline constexpr char srec_mark[] = "S and the record's type";
inline constexpr char hex_not_a_digit[] = "'%c' is not a hex digit";
inline constexpr char hex_odd_digits[] = "an odd number of hex digits, %llu";
inline constexpr char hex_too_short[] = "too short for a record: %llu bytes";
inline constexpr char hex_count[] =
    "its count, %llu, makes a record of %llu bytes; the line holds %llu";
inline constexpr char hex_checksum[] = "the checksum is %02llx, the record's bytes need %02llx";
inline constexpr char intel_type[] = "record type %02llx is none of Intel HEX's, 00 to 05";
inline constexpr char intel_type_length[] =
    "a record of type %02llx holds %llu bytes of data, not %llu";
inline constexpr char srec_type[] = "S%c is no record type of S-records";
inline constexpr char srec_short[] =
    "an S%c record of %llu bytes leaves no room for its %llu-byte address and its checksum";
inline constexpr char srec_no_data[] = "an S%c record holds no data; this one holds %s";
inline constexpr char srec_count[] =
    "the count record gives %llu data records, but %llu stand before it";
inline constexpr char hex_behind_end[] = "a record behind the end record of line %llu";
inline constexpr char intel_no_end[] =
    "the file ends without the end of file record (type 01): it may be cut short";
inline constexpr char hex_second_start[] =
    "a second start address, %llx, where line %llu gave %llx";
inline constexpr char hex_past_32_bits[] = "its bytes reach past ffffffff, the last 32-bit address";
inline constexpr char hex_past_limit[] =
    "address %llx lies more than 256 MiB past %llx, where the input's bytes begin: the most "
    "one input may hold";
inline constexpr char hex_conflict[] = "address %llx is given %02llx here, but %02llx on line %llu";

// Warnings.
// An input that began like a text of records (the file, its format) but is
// read as binary at the first byte no text holds (its offset, the byte,
// its line).
inline constexpr char read_as_binary[] =
    "%s begins like %s but is read as binary: byte %llx of it (%02llx, on line %llu) is no text";
// A record of a program's name whose body begins as a converted program's
// does but cannot be one (why): a file, as brenlo -r stores any file.
inline constexpr char not_a_program[] =
    "a file, not a converted program: it begins as one does, but %s";
inline constexpr char not_a_program_short[] =
    "is shorter than a converted program's %llu-byte header";
inline constexpr char not_a_program_data[] =
    "its header puts the data at %llx, not at %llx as every converted program's does";
inline constexpr char odd_text_base[] =
    "converted program: text base %llx is odd: a 68000 cannot run it";

}  // namespace brenlo::info_msg
