#pragma once
// --export FORMAT PATH: the image written in a programmer's text format
// (hex_records.h), at its device addresses (or as an ELF file, elf_file.h,
// or a list of its symbols, symbol_list.h); with --lanes each chip's lane
// instead, at chip offset 0, into PATH with ".upper" and ".lower" put
// before its extension (chips.hex: chips.upper.hex, chips.lower.hex). With
// a chip size, each is filled with FF to the chip's size (the image to
// both chips'). The end record carries the device address of the first
// converted program's text, where there is one (a lane's file has none:
// its offsets are the chip's). The files are written whole or not at all
// (platform/whole_output.h).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/hex_records.h"
#include "walk/findings.h"
#include "walk/image.h"
#include "walk/image_inputs.h"
#include "walk/trouble.h"
#include "where/sym_files.h"

namespace brenlo::info {

// A list of the symbols (symbol_list.h): nm's, or Ghidra's import.
enum class symbol_format : std::uint8_t { nm, ghidra };

// "nm" or "ghidra"; none for any other word.
inline std::optional<symbol_format> symbol_format_named(std::string_view word) {
  if (word == "nm") return symbol_format::nm;
  if (word == "ghidra") return symbol_format::ghidra;
  return std::nullopt;
}

struct export_request {
  hex_format format = hex_format::ihex;
  bool elf = false;                      // an ELF file (elf_file.h) rather than a hex format
  std::optional<symbol_format> symbols;  // a list of the symbols instead
  std::string path;
  bool lanes = false;
  std::optional<std::uint64_t> chip_size;
};

// The files a request writes: PATH, or its two lane files.
std::vector<std::string> export_paths(const export_request& request);

struct export_facts {
  std::uint32_t start = 0;            // the first record's device address
  std::uint64_t extent = 0;           // the records' bytes
  std::optional<std::uint32_t> text;  // the first converted program's text
  std::string name;                   // for the S-records' header
  std::string lane_names[2];          // the same for the upper and the lower lane
};

// The facts of the image and the names its files carry (the S-records'
// header): the image file's, or without one the upper lane's; for the
// lanes, those brenlo -s writes beside the image, or the lanes' own files.
export_facts export_facts_of(const image& walked, const image_inputs& inputs);

// Whether count bytes from the device address first lie below 2^32, the
// end of the addresses every export writes: an image at ffffff00 of more
// than 256 bytes would wrap round to 0.
bool within_addresses(std::uint64_t first, std::uint64_t count);

// image: the image's bytes, the extent at least. Where nothing was written
// (the files removed), why: a path that could not be written, or an image
// that reaches past 32-bit addresses (then nothing was opened, and the
// path is the request's first).
std::optional<trouble> export_image(const export_request& request, const export_facts& facts,
                                    std::span<const unsigned char> image);

// --export: the image's bytes (export_image; export_elf with each
// record's listing, asked for only then), once the checks have found them
// sound; with a fault in found nothing is written, and a notice says so.
std::optional<trouble> export_sound_image(const export_request& request, const image& walked,
                                          const image_inputs& inputs, const findings& found,
                                          const std::function<const image_listings&()>& listings);

}  // namespace brenlo::info
