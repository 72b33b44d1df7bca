#pragma once
// What brenlo-info's command line asks for, and its exit statuses.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checks/chip_size.h"
#include "diff/release_diff.h"
#include "export/exporter.h"
#include "where/stack_dump.h"
#include "where/where_answer.h"

namespace brenlo::info {

struct info_options {
  // An image, its two lanes (told apart by .UPR and .LWR), or all three.
  std::vector<std::string> inputs;
  // --upper, --lower: lanes by any name; several of one: reads of its chip
  std::vector<std::string> upper, lower;
  std::optional<std::uint32_t> start_address;  // -a; else read off the image
  std::optional<std::uint64_t> chip_size;
  std::optional<part_kind> chip_kind;  // --chip named a part: what its cells do
  std::vector<std::string> against;
  std::vector<std::string> releases;        // --releases: images, or folders of them
  std::string extract_folder;               // empty: no extraction
  std::vector<where_query> where;           // -w: addresses and symbols to look up, in turn
  std::vector<std::string> where_in;        // --where-in: texts whose addresses to look up
  std::optional<std::string> stack;         // --stack: a stack dump
  frame_kind frame = frame_kind::none;      // --frame: the exception frame it starts with
  std::vector<std::string> symbols;         // --symbols: listing files or folders to look in
  std::optional<export_request> export_to;  // --export FORMAT PATH [--lanes]
  std::vector<diff_input> diff;             // --diff OLD NEW: two images
  // --fill: the value a programmer pads a read with, erased too (besides
  // FF) behind the image.
  unsigned char fill = 0xFF;
  std::string svg;                        // --svg: the picture's file; empty: none
  std::string make_pattern;               // --make-pattern: the folder; empty: none
  std::optional<unsigned> disassemble;    // --disassemble N: instructions each way
  std::optional<std::uint32_t> checksum;  // --checksum HEX: the sum on a chip's label
  bool force = false;
  bool json = false;
  bool quiet = false;

  // --where, --where-in or --stack: addresses answered by their places.
  bool asks_where() const { return !where.empty() || !where_in.empty() || stack.has_value(); }
  // Whether listings are read: for the answers, and for the symbols of
  // --export elf, nm and ghidra.
  bool reads_listings() const {
    return asks_where() || (export_to && (export_to->elf || export_to->symbols));
  }
  // What takes the image, which one chip alone does not make.
  bool needs_image() const {
    return asks_where() || export_to || !extract_folder.empty() || !against.empty() || !svg.empty();
  }
  // What a programmer shows of each input, where the summary is printed.
  bool with_sums() const { return json || !quiet; }
};

inline constexpr int status_sound = 0;
inline constexpr int status_faults = 1;
inline constexpr int status_trouble = 2;  // usage, or a file that cannot be read or written

}  // namespace brenlo::info
