#include "diff/release_diff.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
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
#include "walk/image_inputs.h"
#include "walk/input_file.h"
#include "walk/lane_merge.h"
#include "walk/record_walk.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

namespace {

// The name faults give an input: its file, or its two lanes.
std::string name_of(const diff_input& input) {
  return input.lanes()
             ? fill_in(info_msg::diff_lanes_name, input.upper.c_str(), input.lower.c_str())
             : input.image;
}

// Walks the side, read whole.
void walk_side(diff_side& s) {
  make_image(s.inputs, {}, erased_byte, false, s, s.found);
  if (s.inputs.both_chips()) {
    check_lane_lengths(s.rest, {s.inputs.lane_files[0], s.inputs.lane_files[1]}, s.found);
  }
  check_some_record(s.totals(), s.found);
}

// The start address of an image: given, or the one most of its converted
// programs put it at (the walk found them all), or the default; each
// program that puts it elsewhere a fault, as in the side's listing.
image_start start_of(diff_side& s, std::optional<std::uint32_t> start) {
  const image_start decided = decide_start(s.walked.records, start);
  check_addresses(s.walked.records, decided, s.found);
  return decided;
}

// A record's body.
std::span<const unsigned char> body_of(const diff_side& s, const record_info& record) {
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
std::span<const unsigned char> header_of(const diff_side& s, const record_info& record) {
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
void compare_pads(const diff_side& old_side, const diff_side& new_side, const record_info& o,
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
void compare_pair(const diff_side& old_side, const diff_side& new_side, const record_info& o,
                  const record_info& n, record_diff& d) {
  compare_headers(header_of(old_side, o), header_of(new_side, n), n.offset, d);
  compare_bodies(body_of(old_side, o), body_of(new_side, n), n, d);
  compare_pads(old_side, new_side, o, n, d);
}

// The two images byte for byte, lane by lane; behind its end an image
// reads as an erased chip, so an erased tail is the same bytes, as in a
// verify.
// The blocks that differ, by index, are returned.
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

constexpr std::uint32_t none_taken = 0xFFFFFFFF;

// Which record of the other image each takes: first the old records' (the
// new one that takes it), then the new records' (the old one taken), or
// none_taken. The k-th new record of a name takes the k-th old one: each
// image's records are sorted by name, in their order within a name, and
// the two lists are walked side by side (4 bytes a record and a sort,
// where a map of the names took a hundred).
std::vector<std::uint32_t> old_taken(const record_list& olds, const record_list& news) {
  const auto by_name = [](const record_list& records) {
    std::vector<std::uint32_t> order(records.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(), [&records](std::uint32_t a, std::uint32_t b) {
      return less_ignoring_case(records.name_of(a), records.name_of(b));
    });
    return order;
  };
  std::vector<std::uint32_t> taken(olds.size() + news.size(), none_taken);
  const std::vector<std::uint32_t> old_order = by_name(olds), new_order = by_name(news);
  for (std::size_t o = 0, n = 0; o < old_order.size() && n < new_order.size();) {
    const std::string_view old_name = olds.name_of(old_order[o]);
    const std::string_view new_name = news.name_of(new_order[n]);
    if (less_ignoring_case(old_name, new_name)) {
      ++o;
    } else if (less_ignoring_case(new_name, old_name)) {
      ++n;
    } else {
      taken[old_order[o]] = new_order[n];
      taken[olds.size() + new_order[n]] = old_order[o];
      ++o;
      ++n;
    }
  }
  return taken;
}

}  // namespace

std::optional<trouble> diff_images(const diff_input& old_input, const diff_input& new_input,
                                   std::optional<std::uint32_t> start, release_diff& diff) {
  // Each side read whole, once (a file read for the other side too is not
  // read again): walked, then its bytes compared.
  diff_side& old_image = diff.sides[0];
  diff_side& new_image = diff.sides[1];
  image_inputs* sides[2];
  for (std::size_t i = 0; i < 2; ++i) {
    const diff_input& given = i == 0 ? old_input : new_input;
    diff.sides[i].name = name_of(given);
    diff.sides[i].inputs = image_or_lanes(given.image, given.upper, given.lower);
    sides[i] = &diff.sides[i].inputs;
  }
  input_set read;
  if (auto refused = read_inputs(sides, {}, std::nullopt, read)) return refused;
  walk_side(old_image);
  walk_side(new_image);
  diff.differing_blocks = compare_bytes(old_image.bytes, new_image.bytes, diff);
  old_image.start = start_of(old_image, start);
  new_image.start = start_of(new_image, start);
  return std::nullopt;
}

void compare_records(const release_diff& diff,
                     const std::function<void(const record_diff&)>& each) {
  const diff_side& old_image = diff.sides[0];
  const diff_side& new_image = diff.sides[1];
  const record_list& olds = old_image.walked.records;
  const record_list& news = new_image.walked.records;
  // A record at the same place in both, in blocks where the images agree,
  // has the same body: it is not compared again.
  const std::vector<std::size_t>& differing = diff.differing_blocks;
  const auto same_place_same_bytes = [&differing](const record_info& o, const record_info& n) {
    if (o.offset != n.offset || o.size != n.size) return false;
    const auto first = std::lower_bound(differing.begin(), differing.end(),
                                        static_cast<std::size_t>(n.offset / compare_block));
    return first == differing.end() || *first * compare_block >= n.offset + record_length(n);
  };
  const std::vector<std::uint32_t> taken = old_taken(olds, news);
  for (std::size_t i = 0; i < news.size(); ++i) {
    const record_info n = news[i];
    record_diff d;
    d.name = n.name;
    d.new_side = side_of(n, new_image.start.address);
    if (taken[olds.size() + i] == none_taken) {
      d.change = record_change::added;
      d.differing_bytes = record_length(n);
      d.first = n.offset;
      each(d);
      continue;
    }
    const record_info o = olds[taken[olds.size() + i]];
    d.old_side = side_of(o, old_image.start.address);
    d.moved = d.old_side->address != d.new_side->address;
    if (!same_place_same_bytes(o, n)) compare_pair(old_image, new_image, o, n, d);
    d.change = d.differing_bytes > 0 ? record_change::changed : record_change::unchanged;
    each(d);
  }
  for (std::size_t i = 0; i < olds.size(); ++i) {
    if (taken[i] != none_taken) continue;
    const record_info o = olds[i];
    record_diff d;
    d.name = o.name;
    d.change = record_change::removed;
    d.old_side = side_of(o, old_image.start.address);
    d.differing_bytes = record_length(o);
    each(d);
  }
}

}  // namespace brenlo::info
