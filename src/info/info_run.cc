#include "info/info_run.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "brenlo/record_header.h"
#include "info/against.h"
#include "info/erased.h"
#include "info/extractor.h"
#include "info/format.h"
#include "info/info_messages.h"
#include "info/input_file.h"
#include "info/lane_merge.h"
#include "info/record_walk.h"
#include "info/report.h"
#include "names/path_names.h"

namespace brenlo::info {

namespace {

// Big enough for few system calls, small enough for the memory bound.
constexpr std::size_t block_size = 65536;

enum class role { image, upper, lower };

// By the extension behind the last dot, in any case.
role role_of(const std::string& path) {
  const char* name = base_name(path.c_str());
  const char* dot = std::strrchr(name, '.');
  const char* extension = dot == nullptr ? "" : dot + 1;
  if (equal_ignoring_case(extension, "UPR")) return role::upper;
  if (equal_ignoring_case(extension, "LWR")) return role::lower;
  return role::image;
}

}  // namespace

int run_info(const info_options& options, std::FILE* out, std::FILE* err) {
  std::unique_ptr<input_file> image, upper, lower;
  for (const std::string& path : options.inputs) {
    const role r = role_of(path);
    std::unique_ptr<input_file>* slot = r == role::upper   ? &upper
                                        : r == role::lower ? &lower
                                                           : &image;
    if (*slot != nullptr) {
      std::fprintf(err, "%s", info_msg::bad_inputs);
      return status_trouble;
    }
    *slot = std::make_unique<input_file>(path);
  }
  if ((upper == nullptr) != (lower == nullptr) || (image == nullptr && upper == nullptr)) {
    std::fprintf(err, "%s", info_msg::bad_inputs);
    return status_trouble;
  }
  // In the order the summary lists them.
  std::vector<input_file*> inputs;
  for (const auto* file : {&image, &upper, &lower}) {
    if (*file != nullptr) inputs.push_back(file->get());
  }
  for (const input_file* file : inputs) {
    if (!file->is_open()) {
      std::fprintf(err, info_msg::cannot_read, file->path().c_str());
      return status_trouble;
    }
  }

  report found(options, out);
  if (!options.against.empty()) {
    found.against = std::make_unique<against_check>();
    std::string unreadable;
    if (!found.against->open(options.against, unreadable)) {
      std::fprintf(err, info_msg::cannot_read, unreadable.c_str());
      return status_trouble;
    }
  }
  if (!options.extract_folder.empty()) {
    found.extract = std::make_unique<extractor>(options.extract_folder, options.force);
  }
  found.begin();

  // The walk reads the image, or else the lanes merged; given all three,
  // the merged lanes are compared with the image as both go by.
  std::unique_ptr<lane_merge> lanes;
  if (upper != nullptr) lanes = std::make_unique<lane_merge>(*upper, *lower);
  record_walk walk(options.start_address, found);
  std::vector<unsigned char> block(block_size);
  std::vector<unsigned char> merged(image != nullptr && lanes != nullptr ? block_size : 0);
  std::uint64_t at = 0;
  bool lanes_compared = false;  // a difference is said once
  std::uint64_t merged_length = 0;
  for (;;) {
    const std::size_t got = image != nullptr ? image->read(block.data(), block_size)
                                             : lanes->read(block.data(), block_size);
    if (image != nullptr && lanes != nullptr) {
      // Lanes come in pairs: an image of odd length has one lane byte more.
      const std::size_t merged_got = lanes->read(merged.data(), got + (got & 1u));
      merged_length += merged_got;
      const std::size_t both = std::min(got, merged_got);
      if (!lanes_compared) {
        // memcmp runs at memory speed; the offset is sought only on a difference.
        const auto same = std::memcmp(block.data(), merged.data(), both) == 0
                              ? both
                              : static_cast<std::size_t>(
                                    std::mismatch(block.begin(),
                                                  block.begin() + static_cast<std::ptrdiff_t>(both),
                                                  merged.begin())
                                        .first -
                                    block.begin());
        if (same < both) {
          found.fault(at + same, info_msg::lanes_differ);
          lanes_compared = true;
        } else if (merged_got < got) {
          found.fault(at + merged_got, info_msg::lanes_short);
          lanes_compared = true;
        } else if (merged_got > got && merged[got] != erased_byte) {
          found.fault(at + got, info_msg::lanes_behind_image);
          lanes_compared = true;
        }
      }
    }
    walk.feed(block.data(), got);
    at += got;
    if (got < block_size) break;
  }
  walk.finish();
  if (image != nullptr && lanes != nullptr) {
    // Behind the image, the lanes must be erased.
    for (;;) {
      const std::size_t got = lanes->read(merged.data(), block_size);
      const std::size_t other = erased_prefix(merged.data(), got);
      if (other < got && !lanes_compared) {
        found.fault(merged_length + other, info_msg::lanes_behind_image);
        lanes_compared = true;
      }
      merged_length += got;
      if (got < block_size) break;
    }
  }
  if (lanes != nullptr && lanes->longer_lane_not_erased()) {
    found.fault(lanes->not_erased_offset(),
                format(info_msg::lane_lengths, lanes->longer_lane().c_str(),
                       lanes->shorter_lane().c_str()));
  }
  // What was not read yet counts for the sums; a failed read is said
  // after the summary, which shows what could be read.
  const input_file* unreadable = nullptr;
  for (input_file* file : inputs) {
    file->read_to_end();
    if (file->failed() && unreadable == nullptr) unreadable = file;
  }

  const walk_totals& totals = walk.totals();
  if (found.against) found.against->finish(totals.image_bytes, found);
  if (found.extract) found.extract->finish();
  const std::uint64_t lane_bytes = lane_bytes_of(totals);
  if (options.chip_size && lane_bytes > *options.chip_size) {
    found.fault(2 * *options.chip_size,
                format(info_msg::chip_too_small, number(lane_bytes), number(*options.chip_size)));
  }

  found.end(totals, {inputs.begin(), inputs.end()});
  if (unreadable != nullptr) {
    std::fprintf(err, info_msg::cannot_read, unreadable->path().c_str());
    return status_trouble;
  }
  if (found.extract && !found.extract->failed_path().empty()) {
    std::fprintf(err, info_msg::cannot_write, found.extract->failed_path().c_str());
    return status_trouble;
  }
  return found.found_faults() ? status_faults : status_sound;
}

}  // namespace brenlo::info
