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

// Warnings.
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
