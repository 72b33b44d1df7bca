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
#include "checks/lane_check.h"
#include "diff/diff_messages.h"
#include "walk/erased.h"
#include "walk/fill_in.h"
#include "walk/header_scan.h"
#include "walk/input_file.h"
#include "walk/lane_merge.h"
#include "walk/record_walk.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

namespace {

// One image's records, as its walk finds them, and its faults.
struct walked_image : walk_listener, fault_sink {
  std::vector<record_info> records;
  std::vector<std::string> faults;
  std::uint32_t start = default_image_address;

  void record_ended(const record_info& record) override { records.push_back(record); }
  void fault(std::uint64_t offset, const std::string& what) override {
    faults.push_back(fill_in("%llx: %s", number(offset), what.c_str()));
  }
  void warning(std::uint64_t, const std::string&) override {}
};

// The start address of an image: given, or the one most of its converted
// programs put it at (the walk found them all), or the default.
std::uint32_t start_of(const walked_image& image, std::optional<std::uint32_t> start) {
  if (start) return *start;
  std::vector<std::uint32_t> starts;
  for (const record_info& r : image.records) {
    if (r.is_program) starts.push_back(start_for_text_base(r.program.text_base, r.offset));
  }
  const auto most = most_agreed(starts);
  return most ? starts[most->first] : default_image_address;
}

// The name faults give an input: its file, or its two lanes.
std::string name_of(const diff_input& input) {
  return input.lanes()
             ? fill_in(info_msg::diff_lanes_name, input.upper.c_str(), input.lower.c_str())
             : input.image;
}

// An image read front to back, from its file or its lanes merged.
class image_reader {
 public:
  explicit image_reader(const diff_input& input) {
    if (input.lanes()) {
      upper_ = std::make_unique<input_file>(input.upper, false);
      lower_ = std::make_unique<input_file>(input.lower, false);
      merge_ = std::make_unique<lane_merge>(*upper_, *lower_);
    } else {
      image_ = std::make_unique<input_file>(input.image, false);
    }
  }

  // The file that cannot be read, and why; none when all are open.
  std::optional<diff_trouble> open() {
    for (input_file* file : files()) {
      if (file != nullptr && !file->open()) return diff_trouble{file->path(), file->reason()};
    }
    return std::nullopt;
  }
  std::size_t read(unsigned char* into, std::size_t count) {
    return merge_ ? merge_->read(into, count) : image_->read(into, count);
  }
  // The bytes read: the image's, or each lane's.
  const input_file* image() const { return image_.get(); }
  const input_file* upper() const { return upper_.get(); }
  const input_file* lower() const { return lower_.get(); }
  // After the end: a file whose read failed; lanes whose longer one holds
  // more than FF behind the image are a fault.
  std::optional<diff_trouble> finish(fault_sink& faults) const {
    for (const input_file* file : files()) {
      if (file != nullptr && file->failed()) return diff_trouble{file->path(), file->reason()};
    }
    if (merge_) check_lane_lengths(*merge_, faults);
    return std::nullopt;
  }

 private:
  std::array<input_file*, 3> files() const { return {image_.get(), upper_.get(), lower_.get()}; }

  std::unique_ptr<input_file> image_, upper_, lower_;
  std::unique_ptr<lane_merge> merge_;
};

// An image read at any offset, from the bytes its input holds: its
// file's, or those at the same place in both lanes.
class image_at {
 public:
  explicit image_at(const image_reader& read) : read_(read) {}

  // count bytes from image offset at.
  bool read(std::uint64_t at, std::size_t count, unsigned char* into) const {
    if (const input_file* image = read_.image()) return copy(image->bytes(), at, count, into);
    const input_bytes& upper = read_.upper()->bytes();
    const input_bytes& lower = read_.lower()->bytes();
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint64_t offset = at + i;
      const input_bytes& lane = offset % 2 == 0 ? upper : lower;
      const std::uint64_t k = lane_offset(offset);
      if (k >= lane.size()) return false;
      into[i] = lane[static_cast<std::size_t>(k)];
    }
    return true;
  }

 private:
  static bool copy(const input_bytes& bytes, std::uint64_t at, std::size_t count,
                   unsigned char* into) {
    if (at > bytes.size() || count > bytes.size() - at) return false;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, into);
    return true;
  }

  const image_reader& read_;
};

// A record's body, read from its image.
bool read_body(const image_at& image, const record_info& record, std::vector<unsigned char>& body) {
  body.resize(record.size);
  return image.read(record.offset + record_header_size, body.size(), body.data());
}

const char* part_at(const record_info& record, std::uint64_t k) {
  if (!record.is_program) return "body";
  if (k < converted_header_size) return "header";
  return k < converted_header_size + record.program.text_length ? "text" : "data";
}

record_side side_of(const record_info& record, std::uint32_t start) {
  return {record.offset, start + static_cast<std::uint32_t>(record.offset), record.size};
}

// The records' bodies compared, each pair's differing bytes counted.
bool compare_bodies(const image_at& old_file, const image_at& new_file, const record_info& o,
                    const record_info& n, record_diff& d) {
  std::vector<unsigned char> a, b;
  if (!read_body(old_file, o, a) || !read_body(new_file, n, b)) return false;
  // The first difference's offset, and each part once, in order met.
  const auto differ_at = [&d, &n](std::size_t k, const char* part) {
    if (!d.first) d.first = n.offset + record_header_size + k;
    if (std::find(d.parts.begin(), d.parts.end(), part) == d.parts.end()) d.parts.push_back(part);
  };
  const std::size_t common = std::min(a.size(), b.size());
  // Bodies that agree are the common case: memcmp first, bytes only if not
  // (an empty body has no bytes to point at).
  const bool same = common == 0 || std::memcmp(a.data(), b.data(), common) == 0;
  for (std::size_t k = 0; k < common && !same; ++k) {
    if (a[k] == b[k]) continue;
    ++d.differing_bytes;
    differ_at(k, part_at(n, k));
  }
  const std::size_t longer = std::max(a.size(), b.size());
  if (longer > common) {
    d.differing_bytes += longer - common;
    if (b.size() > a.size()) {
      differ_at(common, part_at(n, common));
    } else if (!d.first) {
      // The new body ends before the old one: its own header's size is
      // the first byte that differs, not whatever follows the record.
      d.first = n.offset + record_size_offset;
      d.parts.insert(d.parts.begin(), "size");
    }
  }
  return true;
}

// Both images read once, side by side: each walked for its records, and
// the two compared byte for byte, lane by lane; diff_blocks tells the
// blocks of read_block_size bytes where they differ.
std::optional<diff_trouble> walk_both(image_reader& old_file, image_reader& new_file,
                                      walked_image& old_image, walked_image& new_image,
                                      release_diff& diff, std::vector<bool>& diff_blocks) {
  record_walk old_walk(old_image, old_image), new_walk(new_image, new_image);
  std::vector<unsigned char> a(read_block_size), b(read_block_size);
  std::uint64_t offset = 0;
  bool same = true;
  for (;;) {
    const std::size_t got_a = old_file.read(a.data(), a.size());
    const std::size_t got_b = new_file.read(b.data(), b.size());
    old_walk.feed(a.data(), got_a);
    new_walk.feed(b.data(), got_b);
    const std::size_t got = std::max(got_a, got_b);
    // Behind its end a file reads as an erased chip: an erased tail is the
    // same bytes, as in a verify.
    std::fill(a.begin() + static_cast<std::ptrdiff_t>(got_a),
              a.begin() + static_cast<std::ptrdiff_t>(got), erased_byte);
    std::fill(b.begin() + static_cast<std::ptrdiff_t>(got_b),
              b.begin() + static_cast<std::ptrdiff_t>(got), erased_byte);
    // Blocks that agree are the common case: memcmp first.
    const bool blocks_differ = std::memcmp(a.data(), b.data(), got) != 0;
    diff_blocks.push_back(blocks_differ);
    if (blocks_differ) same = false;
    for (std::size_t i = 0; i < got && blocks_differ; ++i) {
      if (a[i] == b[i]) continue;
      chip_diff& chip = diff.chips[parity_of(lane_of_offset(offset + i))];
      ++chip.differing_bytes;
      // A bit can be burned from 1 to 0, never back.
      if ((a[i] & b[i]) != b[i] && chip.burn_over) {
        chip.burn_over = false;
        chip.first_not_burnable = lane_offset(offset + i);
      }
    }
    offset += got;
    if (got_a < a.size() && got_b < b.size()) break;
  }
  old_walk.finish();
  new_walk.finish();
  if (auto trouble = old_file.finish(old_image)) return trouble;
  if (auto trouble = new_file.finish(new_image)) return trouble;
  diff.same_bytes = same;
  return std::nullopt;
}

}  // namespace

std::optional<diff_trouble> diff_images(const diff_input& old_input, const diff_input& new_input,
                                        std::optional<std::uint32_t> start, release_diff& diff) {
  walked_image old_image, new_image;
  std::vector<bool> diff_blocks;
  // Each side read whole, once: walked, then its records' bodies compared.
  image_reader old_read(old_input), new_read(new_input);
  if (auto trouble = old_read.open()) return trouble;
  if (auto trouble = new_read.open()) return trouble;
  if (auto trouble = walk_both(old_read, new_read, old_image, new_image, diff, diff_blocks)) {
    return trouble;
  }
  // A record at the same place in both, in blocks where the files agree,
  // has the same body: it is not read again.
  const auto same_place_same_bytes = [&diff_blocks](const record_info& o, const record_info& n) {
    if (o.offset != n.offset || o.size != n.size) return false;
    const std::uint64_t end = n.offset + record_length(n);
    for (std::uint64_t block = n.offset / read_block_size; block * read_block_size < end; ++block) {
      if (block >= diff_blocks.size() || diff_blocks[static_cast<std::size_t>(block)]) return false;
    }
    return true;
  };
  old_image.start = start_of(old_image, start);
  new_image.start = start_of(new_image, start);
  const std::string old_name = name_of(old_input), new_name = name_of(new_input);
  for (const std::string& f : old_image.faults) diff.faults.push_back(old_name + ": " + f);
  for (const std::string& f : new_image.faults) diff.faults.push_back(new_name + ": " + f);

  // Each name's old records, in their order, for the new ones to take.
  std::map<std::string, std::vector<std::size_t>> by_name;
  for (std::size_t i = old_image.records.size(); i-- > 0;) {
    by_name[folded_name(old_image.records[i].name)].push_back(i);
  }
  std::vector<bool> taken(old_image.records.size(), false);
  const image_at old_file(old_read), new_file(new_read);
  for (const record_info& n : new_image.records) {
    record_diff d;
    d.name = n.name;
    d.new_side = side_of(n, new_image.start);
    std::vector<std::size_t>& olds = by_name[folded_name(n.name)];
    if (olds.empty()) {
      d.change = record_change::added;
      d.differing_bytes = n.size;
      d.first = n.offset + record_header_size;
      diff.records.push_back(std::move(d));
      continue;
    }
    const record_info& o = old_image.records[olds.back()];
    taken[olds.back()] = true;
    olds.pop_back();
    d.old_side = side_of(o, old_image.start);
    d.moved = d.old_side->address != d.new_side->address;
    if (!same_place_same_bytes(o, n) && !compare_bodies(old_file, new_file, o, n, d)) {
      return diff_trouble{new_name, info_msg::read_again};
    }
    d.change = d.differing_bytes > 0 ? record_change::changed : record_change::unchanged;
    diff.records.push_back(std::move(d));
  }
  for (std::size_t i = 0; i < old_image.records.size(); ++i) {
    if (taken[i]) continue;
    const record_info& o = old_image.records[i];
    record_diff d;
    d.name = o.name;
    d.change = record_change::removed;
    d.old_side = side_of(o, old_image.start);
    d.differing_bytes = o.size;
    diff.records.push_back(std::move(d));
  }
  return std::nullopt;
}

}  // namespace brenlo::info
