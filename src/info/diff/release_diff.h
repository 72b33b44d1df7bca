#pragma once
// --diff OLD NEW: two images compared, record by record and chip by chip.
//
// Records are matched by name, letters A-Z in either case (as the device
// compares them), each name's records in their order. A record is added,
// removed, or there in both: changed where any of its bytes differ, its
// record header's, its body's or its pad byte's (a program that moved is
// changed too, since its relocated text differs), moved where it lies at
// another address, else unchanged. A record's parts, in its order: the
// header's fields "name", "name-rest" (the bytes behind the name's NUL,
// which keep earlier records' names), "time" and "size"; the body, a plain
// file's "body" or a converted program's "header" (its 36 bytes), "text"
// and "data"; "pad".
//
// Then each chip: the bytes its lane holds in the two images (the shorter
// one read as erased, FF, behind its end), and whether the new lane can be
// burned over the old one without erasing: every bit that changes goes
// from 1 to 0, and nothing of the old is left behind the new image's end
// but FF.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "brenlo/byte_lanes.h"
#include "brenlo/run_settings.h"
#include "walk/findings.h"
#include "walk/image_inputs.h"
#include "walk/input_file.h"
#include "walk/lane_merge.h"
#include "walk/record_walk.h"
#include "walk/trouble.h"

namespace brenlo::info {

enum class record_change { added, removed, changed, unchanged };

// The fields of a record that a diff names with their two values: those
// of its header (its tag is the same in any two records), and its pad byte.
enum class record_field { name, name_rest, time, size, pad };

struct field_change {
  record_field field = record_field::name;
  // name and name-rest: the bytes of the field (the name up to its NUL, or
  // the bytes behind it); time, size and pad: the number (the pad byte's
  // value).
  std::string old_bytes, new_bytes;
  std::uint32_t old_value = 0, new_value = 0;
};

struct record_side {
  std::uint64_t offset = 0;  // image offset of the record
  std::uint32_t address = 0;
  std::uint32_t size = 0;  // of the body
};

struct record_diff {
  std::string name;
  record_change change = record_change::unchanged;
  bool moved = false;
  std::optional<record_side> old_side, new_side;
  // Of the records, header, body and pad byte; the longer body (and the
  // one pad byte) counted whole; an added or removed record's every byte.
  std::uint64_t differing_bytes = 0;
  // New image offset of the first differing byte; of a header field, the
  // field's own offset.
  std::optional<std::uint64_t> first;
  std::vector<std::string> parts;    // the parts that differ
  std::vector<field_change> fields;  // the fields that differ, in the record's order
};

struct chip_diff {
  std::uint64_t differing_bytes = 0;
  bool burn_over = true;
  std::optional<std::uint64_t> first_not_burnable;  // chip offset
};

// One image of a diff, read whole and walked: its bytes (its file's, or its
// lanes merged), its records, its start and what the walk found.
struct diff_side : made_image {
  std::string name;     // as its faults name it: its file, or its two lanes
  image_inputs inputs;  // its file, or its lanes
  findings found;
};

struct release_diff {
  chip_diff chips[2];  // by lane
  // The two hold the same bytes, the shorter read as erased (FF) behind
  // its end.
  bool same_bytes = false;
  // The old image and the new. A fault of either image, as its own
  // listing finds it with the same start address (the walk's, where its
  // programs put the start, no record at all): the records behind a fault
  // of the walk are not compared.
  diff_side sides[2];
  // The blocks of compare_block bytes where the images differ, by index.
  std::vector<std::size_t> differing_blocks;
  bool any_fault() const { return sides[0].found.any_fault() || sides[1].found.any_fault(); }
};

inline constexpr std::size_t compare_block = 4096;

// One image of a diff: its file, or its two lanes as read back from the
// chips (image empty), merged as the device's bus reads them.
struct diff_input {
  std::string image;
  std::string upper, lower;

  bool lanes() const { return image.empty(); }
};

// Reads, walks and compares the two images byte for byte; each one's
// first record lies at start where it is given (-a), else where its first
// converted program puts it, else at the default. A stream given for both
// is refused before either is read (a usage error).
std::optional<trouble> diff_images(const diff_input& old_input, const diff_input& new_input,
                                   std::optional<std::uint32_t> start, release_diff& diff);

// The records compared, each handed to each as it is: the new image's in
// order (each taking the first old one of its name not taken yet), then
// the old ones none took. A million of them are never held at once.
void compare_records(const release_diff& diff, const std::function<void(const record_diff&)>& each);

}  // namespace brenlo::info
