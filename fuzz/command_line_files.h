#pragma once
// The files the command-line target's runs read: the examples packed by
// brenlo's own writer once at the start (base/ of the work folder), and for
// every input the run folder (run/) set back to them, with the input's
// edits applied, so that no run sees what an earlier one wrote.
//
// Edits, to the end of the input, each:
//
//   byte 0    the file (run_files, modulo their count)
//   bytes 1-2 an offset in it (big-endian, modulo its size + 1)
//   byte 3    bits 7-6 what to do, bits 5-0 a count n:
//             0 write the n bytes that follow (the file grows, FF between)
//             1 insert the n bytes that follow
//             2 delete n bytes
//             3 the whole file as the chip's fault n makes it read, with
//               the two bytes p, q that follow (A: the chip's address
//               lines, as many as the file's size needs; q's bit 7 a level
//               where the fault has one, its other bits the line):
//                1 every byte xor p           6 A(p) and A(q) tied (bit 7:
//                2 D(p) stuck at q's bit 0      OR, else AND)
//                3 D(p) and D(q) crossed      7 D(p) reads bit 7 where
//                4 A(p) stuck at q's bit 0      A(q) reads it
//                5 A(p) and A(q) crossed      8 blank
//                9 read as a part of twice the size (mirrored)
//               10 p + 1 bytes of q behind it (a programmer's fill)
//               else cut at the offset
//
// A damaged chip, a lane read short, a second read with a weak bit, a
// listing or crash log of other words, a chip read through a wiring fault:
// each a few bytes on a real file.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brenlo::fuzz {

// Packs the examples of the source tree into base/ and reads every file a
// run folder copies. Call once, in the work folder.
void make_base_files();

// Sets run/ back to base/ with the edits, makes it the current folder
// and has standard input read its stdin.bin. The run folder's full path.
std::string fresh_run_folder(std::span<const std::uint8_t> edits);

// The run files that are no longer as they were set back (written over,
// replaced, removed), by their names in the run folder.
std::vector<std::string> changed_run_files();

}  // namespace brenlo::fuzz
