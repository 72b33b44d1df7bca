#pragma once
// What the checks say: where the image lies, the lanes, the chips,
// --against, each fault behind the image offset it concerns.
// Addresses and offsets are lower-case hex, as brenlo -v prints its final
// address; sizes, lengths and counts are decimal. A sentence that gives a
// number of bytes in decimal (a size, a distance, a count of bytes) writes
// its offsets, addresses and masks with 0x, so that no number in it can be
// read in the other base; counts of other things (records, reads, bits)
// and byte values as a programmer shows them (FF, a checksum) are no
// reason to.

namespace brenlo::info_msg {

// Where the image lies, at the program's record.
inline constexpr char text_base[] =
    "converted program: text base 0x%llx is not the record's address + %llu (0x%llx): the image "
    "was made for start address 0x%llx";
inline constexpr char programs_disagree[] =
    "converted program: text base %llx puts the start address at %llx, but %s put it at %llx";
inline constexpr char programs_disagree_most[] =
    "converted program: text base %llx puts the start address at %llx, but %llu of the %llu "
    "programs put it at %llx, the first %s";
// -a against the lowest address of the image's text (walk/hex_reader.h).
inline constexpr char start_not_the_files[] =
    "-a puts the first record at %llx, but %s gives the image's bytes from %llx";

// Lanes against the image, at the first image offset concerned.
inline constexpr char lanes_differ[] = "the lanes differ from the image";
// The lanes alone, merged the other way round: the given upper, the given
// lower.
inline constexpr char lanes_given_swapped[] =
    "the chips are swapped: %s holds the odd bytes and %s the even ones; listed the other "
    "way round";
// Several reads of one chip that disagree (the chip's files, the bytes, the
// reads, the bits that disagree).
inline constexpr const char* unstable_bytes[] = {
    "%s: %llu byte is unstable across %llu reads (bits 0x%02x): a weak cell or a poor contact; "
    "read it again, clean the socket",
    "%s: %llu bytes are unstable across %llu reads (bits 0x%02x): a weak cell or a poor contact; "
    "read it again, clean the socket"};
// A read shorter than the longest read of its chip (the read, its bytes,
// the longest's), at the first byte it lacks.
inline constexpr char read_cut_short[] =
    "%s is a read cut short: it holds %s of the %s the longest read of its chip holds, and "
    "proves none of the bytes behind its end";
// Several reads of a chip of a leaking part (--chip 27C...) combined as its
// cells read: the chip's files, the bits, the reads, then the first few
// bits, each behind its separator (the chip, its offset, the bit, the reads
// of 0, the reads), and how many more.
inline constexpr const char* weak_bits[] = {
    "%s: %llu weak bit across %llu reads (%s%s): a programmed 0 losing its charge reads 1 in "
    "some reads, and is taken as 0; refresh the chip: the same image burns over it without "
    "erasing; a chip that loses bits again is worn",
    "%s: %llu weak bits across %llu reads (%s%s): a programmed 0 losing its charge reads 1 in "
    "some reads, and is taken as 0; refresh the chip: the same image burns over it without "
    "erasing; a chip that loses bits again is worn"};
inline constexpr char weak_bit[] = "%s%s +%llx bit %llu read 0 in %llu of %llu";
inline constexpr char weak_bit_between[] = ", ";
inline constexpr char weak_bits_more[] = ", and %llu more";
inline constexpr char lanes_short[] = "the lanes end before the image";
inline constexpr char lanes_behind_image[] = "the lanes hold bytes other than FF behind the image";
inline constexpr char lane_lengths[] = "%s is longer than %s and not erased there";
// One chip given without the other (its file, its lane's bytes: even or
// odd), at the first image offset concerned; the chip not given (the chip,
// the file given), at its start.
inline constexpr char chip_differs[] = "%s differs from the image's %s bytes";
inline constexpr char chip_short[] = "%s ends before the image's %s bytes do";
inline constexpr char chip_behind_image[] =
    "%s holds bytes other than FF behind the image's %s bytes";
inline constexpr char chip_not_given[] =
    "the %s chip was not given: only %s is verified, and the other lane is not";
inline constexpr char image_larger_than_chips[] =
    "%s is larger than the chips: more than their %llu bytes";
inline constexpr char chip_too_small[] = "the lanes take %llu bytes each; the chip holds %llu";
inline constexpr char lane_longer_than_chip[] =
    "%s holds %llu bytes; the chip holds %llu: the wrong part given, or read with the wrong size";

// --releases: a chip that holds no image's lane exactly (the chip's file,
// the lane, the image, the bytes that differ), at its first byte that
// differs from the lane named.
inline constexpr char release_even[] = "even";
inline constexpr char release_odd[] = "odd";
inline constexpr char release_chip_partly[] =
    "%s differs from the %s bytes of %s, the closest release, in %s";
inline constexpr char release_chip_none[] =
    "%s holds none of the releases: the closest, the %s bytes of %s, differs in %s";
// A chip that holds a lane only once the mistake its cause names is
// undone (the chip's file, the lane, the image); a chip that is blank or
// an empty read, and one alone that holds the other chip's lane (its
// file, the lane, the image, that chip), at the chip's start.
inline constexpr char release_chip_explained[] =
    "%s holds the %s bytes of %s only once a mistake is undone";
// A chip that holds the lane of the release the other chip holds burned
// over another release's (the chip's file, the lane, the image, the
// images programmed over, each behind its separator).
inline constexpr char release_chip_burned_over[] =
    "%s holds the %s bytes of %s programmed over %s without erasing: erase it, then program it";
inline constexpr char over_between[] = " or ";
inline constexpr char release_chip_blank[] = "%s is blank: it holds no release";
inline constexpr char release_chip_empty[] = "%s is empty: it holds no release";
inline constexpr char release_chip_other_lane[] =
    "%s holds the %s bytes of %s: the %s chip's lane, not its own";
// What the chips hold together where it is not one release, at offset 0.
inline constexpr char release_chips_two[] =
    "the chips are of two releases: %s holds the %s bytes of %s, %s the %s bytes of %s";
inline constexpr char release_chips_swapped[] =
    "the chips hold %s swapped: %s holds its odd bytes, %s its even ones";
inline constexpr char release_chips_one_lane[] =
    "both chips hold the %s bytes of %s: one chip read twice, or one lane burned into both";

// --against, at the record's offset, at the first differing byte, or at
// the records' end for a file with no record.
inline constexpr char no_record_for_file[] = "%s: no record of this name";
inline constexpr char record_without_file[] = "record %s: none of the given files accounts for it";
inline constexpr char other_bytes[] = "record %s: other bytes than %s, the first at %s";
inline constexpr char other_size[] = "record %s: %s where %s gives %llu, the first differing at %s";
inline constexpr char cannot_convert[] = "record %s: brenlo refuses %s: %s";
inline constexpr char source_not_a_file[] =
    "record %s: %s is a FIFO, a device or a socket, not a file to compare";
// Where a differing byte lies in the record's body, marked hex: other_size
// says sizes beside it.
inline constexpr char part_body[] = "body +0x%llx";
inline constexpr char part_program_header[] = "program header +0x%llx";
inline constexpr char part_text[] = "text +0x%llx";
inline constexpr char part_data[] = "data +0x%llx";
// Why brenlo refuses a program file.
inline constexpr char refused_name[] = "its name is too long for a record";
inline constexpr char refused_header_cut[] = "it is shorter than a program header";
inline constexpr char refused_too_large[] = "it is larger than a record can hold";
inline constexpr char refused_lengths[] = "its text, data and symbols reach past its end";
inline constexpr char refused_fixups[] = "a fix-up lies outside its text and data";

// Warnings.
inline constexpr char past_address_space[] =
    "record at %llx reaches past %llx, the end of the 68000's address space (%s)";
inline constexpr const char* records_do[] = {"%llu record does", "%llu records do"};

}  // namespace brenlo::info_msg
