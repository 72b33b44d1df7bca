#include "diff/release_diff.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "brenlo/path_names.h"
#include "brenlo/program_format.h"
#include "brenlo/record_header.h"
#include "brenlo/run_settings.h"
#include "checks/address_check.h"
#include "checks/lane_check.h"
#include "diff/diff_messages.h"
#include "walk/erased.h"
#include "walk/fill_in.h"
#include "walk/input_file.h"
#include "walk/lane_merge.h"
#include "walk/record_walk.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

namespace {

// One side read whole and walked: its bytes (its file's, or its lanes
// merged), its records and its faults.
struct side {
  std::unique_ptr<input_file> image, upper, lower;
  merged_lanes merged;
  std::span<const unsigned char> bytes;
  walked_records walked;
  findings found;
  std::uint32_t start = default_image_address;
};

// The name faults give an input: its file, or its two lanes.
std::string name_of(const diff_input& input) {
  return input.lanes()
             ? fill_in(info_msg::diff_lanes_name, input.upper.c_str(), input.lower.c_str())
             : input.image;
}

// Reads and walks the side (a file read for the other side too is not
// read again); the file that cannot be read, and why.
std::optional<diff_trouble> read_side(const diff_input& input, input_set& read, side& s) {
  const auto open = [&read](std::unique_ptr<input_file>& file,
                            const std::string& path) -> std::optional<diff_trouble> {
    file = std::make_unique<input_file>(path);
    if (!file->open(&read)) return diff_trouble{file->path(), file->reason()};
    return std::nullopt;
  };
  if (input.lanes()) {
    if (auto trouble = open(s.upper, input.upper)) return trouble;
    if (auto trouble = open(s.lower, input.lower)) return trouble;
    s.merged = merge_lane_bytes(s.upper->bytes(), s.lower->bytes(), erased_byte);
    s.bytes = s.merged.bytes;
  } else {
    if (auto trouble = open(s.image, input.image)) return trouble;
    s.bytes = s.image->bytes();
  }
  s.walked = walk_records(s.bytes, erased_byte, s.found);
  if (input.lanes()) check_lane_lengths(s.merged.rest, {input.upper, input.lower}, s.found);
  check_some_record(s.walked.totals, s.found);
  return std::nullopt;
}

// The start address of an image: given, or the one most of its converted
// programs put it at (the walk found them all), or the default; each
// program that puts it elsewhere a fault, as in the side's listing.
std::uint32_t start_of(side& s, std::optional<std::uint32_t> start) {
  const image_start decided = decide_start(s.walked.records, start);
  check_addresses(s.walked.records, decided, s.found);
  return decided.address;
}

// A record's body.
std::span<const unsigned char> body_of(const side& s, const record_info& record) {
  return s.bytes.subspan(record.offset + record_header_size, record.size);
}

const char* part_at(const record_info& record, std::uint64_t k) {
  if (!record.is_program) return "body";
  if (k < converted_header_size) return "header";
  return k < converted_header_size + record.program.lengths.text ? "text" : "data";
}

record_side side_of(const record_info& record, std::uint32_t start) {
  return {record.offset, start + static_cast<std::uint32_t>(record.offset), record.size};
}

// A record's header, as the image holds it.
std::span<const unsigned char> header_of(const side& s, const record_info& record) {
  return s.bytes.subspan(record.offset, record_header_size);
}

// A byte of the record differs at offset (in the new image), in part: the
// first one's offset is kept, and each part once, in the record's order.
void differ_at(record_diff& d, std::uint64_t offset, const char* part) {
  if (!d.first) d.first = offset;
  if (std::find(d.parts.begin(), d.parts.end(), part) == d.parts.end()) d.parts.push_back(part);
}

// The entry of a field that differs: the last one where it is that field
// (the bytes of a field come one after the other), else a new one.
field_change& field_of(record_diff& d, record_field which) {
  if (d.fields.empty() || d.fields.back().field != which) {
    field_change added;
    added.field = which;
    d.fields.push_back(added);
  }
  return d.fields.back();
}

// The two record headers byte for byte. Their tags are the same (the walk
// took them for records); the name, the bytes behind it, the time and the
// size may not be.
void compare_headers(std::span<const unsigned char> ha, std::span<const unsigned char> hb,
                     std::uint64_t at, record_diff& d) {
  const record_fields fa = decode_record_header(ha.data()), fb = decode_record_header(hb.data());
  const bool same_name = fa.name_length == fb.name_length &&
                         fa.name_terminated == fb.name_terminated &&
                         std::memcmp(fa.name, fb.name, fa.name_length) == 0;
  for (std::size_t k = 0; k < record_header_size; ++k) {
    if (ha[k] == hb[k]) continue;
    ++d.differing_bytes;
    if (k >= record_time_offset) {
      const bool time = k < record_size_offset;
      differ_at(d, at + (time ? record_time_offset : record_size_offset), time ? "time" : "size");
      field_change& f = field_of(d, time ? record_field::time : record_field::size);
      f.old_value = time ? fa.time : fa.size;
      f.new_value = time ? fb.time : fb.size;
    } else if (!same_name) {
      differ_at(d, at, "name");
      field_change& f = field_of(d, record_field::name);
      f.old_bytes.assign(fa.name, fa.name_length);
      f.new_bytes.assign(fb.name, fb.name_length);
    } else {
      // The same name, so the same NUL: the bytes behind it differ.
      const std::size_t rest = fb.name_length + 1;
      differ_at(d, at + rest, "name-rest");
      field_change& f = field_of(d, record_field::name_rest);
      const auto bytes_of = [rest](std::span<const unsigned char> h) {
        return std::string(reinterpret_cast<const char*>(h.data()) + rest, record_name_size - rest);
      };
      f.old_bytes = bytes_of(ha);
      f.new_bytes = bytes_of(hb);
    }
  }
}

// The two bodies byte for byte, the longer one's bytes behind the shorter
// one's end counted whole.
void compare_bodies(std::span<const unsigned char> a, std::span<const unsigned char> b,
                    const record_info& n, record_diff& d) {
  const std::uint64_t body_at = n.offset + record_header_size;
  const std::size_t common = std::min(a.size(), b.size());
  // Bodies that agree are the common case: memcmp first, bytes only if not
  // (an empty body has no bytes to point at).
  const bool same = common == 0 || std::memcmp(a.data(), b.data(), common) == 0;
  for (std::size_t k = 0; k < common && !same; ++k) {
    if (a[k] == b[k]) continue;
    ++d.differing_bytes;
    differ_at(d, body_at + k, part_at(n, k));
  }
  const std::size_t longer = std::max(a.size(), b.size());
  d.differing_bytes += longer - common;
  // Bytes only the new body holds lie in its parts; those only the old one
  // held lie nowhere in the new image (its size says so).
  if (b.size() > a.size()) differ_at(d, body_at + common, part_at(n, common));
}

// The pad bytes behind odd bodies: whatever the writer's buffer held, and
// so a byte that can change alone. One that only one record has is a byte
// of the longer record.
void compare_pads(const side& old_side, const side& new_side, const record_info& o,
                  const record_info& n, record_diff& d) {
  const bool pad_a = (o.size & 1u) != 0, pad_b = (n.size & 1u) != 0;
  const std::uint64_t at = n.offset + record_header_size + n.size;
  if (pad_a && pad_b) {
    const unsigned char pa = old_side.bytes[o.offset + record_header_size + o.size];
    const unsigned char pb = new_side.bytes[at];
    if (pa == pb) return;
    ++d.differing_bytes;
    differ_at(d, at, "pad");
    field_change& f = field_of(d, record_field::pad);
    f.old_value = pa;
    f.new_value = pb;
  } else if (pad_a != pad_b) {
    ++d.differing_bytes;
    if (pad_b) differ_at(d, at, "pad");
  }
}

// The two records compared byte for byte, header, body and pad byte: each
// differing byte counted, each part once, each field that differs with its
// two values.
void compare_records(const side& old_side, const side& new_side, const record_info& o,
                     const record_info& n, record_diff& d) {
  compare_headers(header_of(old_side, o), header_of(new_side, n), n.offset, d);
  compare_bodies(body_of(old_side, o), body_of(new_side, n), n, d);
  compare_pads(old_side, new_side, o, n, d);
}

// The two images byte for byte, lane by lane; behind its end an image
// reads as an erased chip, so an erased tail is the same bytes, as in a
// verify.
// The blocks that differ, by index, are returned.
constexpr std::size_t compare_block = 4096;

std::vector<std::size_t> compare_bytes(std::span<const unsigned char> a,
                                       std::span<const unsigned char> b, release_diff& diff) {
  std::vector<std::size_t> differing;
  const std::size_t longer = std::max(a.size(), b.size());
  const auto at = [](std::span<const unsigned char> bytes, std::size_t i) {
    return i < bytes.size() ? bytes[i] : erased_byte;
  };
  // Bytes that agree are the common case: a block that memcmp finds the
  // same is not looked at byte by byte.
  diff.same_bytes = true;
  for (std::size_t from = 0; from < longer; from += compare_block) {
    const std::size_t to = std::min(longer, from + compare_block);
    if (to <= a.size() && to <= b.size() &&
        std::memcmp(a.data() + from, b.data() + from, to - from) == 0) {
      continue;
    }
    differing.push_back(from / compare_block);
    for (std::size_t i = from; i < to; ++i) {
      const unsigned char old_byte = at(a, i), new_byte = at(b, i);
      if (old_byte == new_byte) continue;
      diff.same_bytes = false;
      chip_diff& chip = diff.chips[parity_of(lane_of_offset(i))];
      ++chip.differing_bytes;
      // A bit can be burned from 1 to 0, never back.
      if ((old_byte & new_byte) != new_byte && chip.burn_over) {
        chip.burn_over = false;
        chip.first_not_burnable = lane_offset(i);
      }
    }
  }
  return differing;
}

}  // namespace

std::optional<diff_trouble> diff_images(const diff_input& old_input, const diff_input& new_input,
                                        std::optional<std::uint32_t> start, release_diff& diff) {
  // Each side read whole, once: walked, then its records' bodies compared.
  side old_image, new_image;
  input_set read;
  if (auto trouble = read_side(old_input, read, old_image)) return trouble;
  if (auto trouble = read_side(new_input, read, new_image)) return trouble;
  const std::vector<std::size_t> differing = compare_bytes(old_image.bytes, new_image.bytes, diff);
  // A record at the same place in both, in blocks where the images agree,
  // has the same body: it is not compared again.
  const auto same_place_same_bytes = [&differing](const record_info& o, const record_info& n) {
    if (o.offset != n.offset || o.size != n.size) return false;
    const auto first = std::lower_bound(differing.begin(), differing.end(),
                                        static_cast<std::size_t>(n.offset / compare_block));
    return first == differing.end() || *first * compare_block >= n.offset + record_length(n);
  };
  old_image.start = start_of(old_image, start);
  new_image.start = start_of(new_image, start);
  const auto faults = [&diff](const diff_input& input, side& s) {
    for (const finding& f : s.found.in_order()) {
      if (f.fault) {
        diff.faults.push_back(name_of(input) + ": " +
                              fill_in("%llx: %s", number(f.offset), f.what.c_str()));
      }
    }
  };
  faults(old_input, old_image);
  faults(new_input, new_image);

  // Each name's old records, in their order, for the new ones to take.
  std::map<std::string, std::vector<std::size_t>> by_name;
  for (std::size_t i = old_image.walked.records.size(); i-- > 0;) {
    by_name[folded_name(old_image.walked.records[i].name)].push_back(i);
  }
  std::vector<bool> taken(old_image.walked.records.size(), false);
  for (const record_info& n : new_image.walked.records) {
    record_diff d;
    d.name = n.name;
    d.new_side = side_of(n, new_image.start);
    std::vector<std::size_t>& olds = by_name[folded_name(n.name)];
    if (olds.empty()) {
      d.change = record_change::added;
      d.differing_bytes = record_length(n);
      d.first = n.offset;
      diff.records.push_back(std::move(d));
      continue;
    }
    const record_info& o = old_image.walked.records[olds.back()];
    taken[olds.back()] = true;
    olds.pop_back();
    d.old_side = side_of(o, old_image.start);
    d.moved = d.old_side->address != d.new_side->address;
    if (!same_place_same_bytes(o, n)) compare_records(old_image, new_image, o, n, d);
    d.change = d.differing_bytes > 0 ? record_change::changed : record_change::unchanged;
    diff.records.push_back(std::move(d));
  }
  for (std::size_t i = 0; i < old_image.walked.records.size(); ++i) {
    if (taken[i]) continue;
    const record_info& o = old_image.walked.records[i];
    record_diff d;
    d.name = o.name;
    d.change = record_change::removed;
    d.old_side = side_of(o, old_image.start);
    d.differing_bytes = record_length(o);
    diff.records.push_back(std::move(d));
  }
  return std::nullopt;
}

}  // namespace brenlo::info
