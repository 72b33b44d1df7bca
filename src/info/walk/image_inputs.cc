#include "walk/image_inputs.h"

#include <utility>

#include "brenlo/path_names.h"
#include "walk/record_walk.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

std::vector<input_file*> image_inputs::all() const {
  std::vector<input_file*> files;
  for (const auto* file : {&image, &upper, &lower}) {
    if (*file != nullptr) files.push_back(file->get());
  }
  return files;
}

std::optional<lane> image_inputs::one_chip() const {
  if (both_chips() || !any_chip()) return std::nullopt;
  return upper != nullptr ? lane::upper : lane::lower;
}

std::string image_inputs::folder() const {
  // Of several reads of a chip, the first one's folder.
  const std::string& path = image != nullptr   ? image->path()
                            : upper != nullptr ? lane_files[0]
                                               : lane_files[1];
  return path == standard_input_path ? std::string()
                                     : std::string(path.c_str(), last_component(path.c_str()));
}

namespace {

// Puts the file at path in its slot; false where the slot is taken.
bool place(std::unique_ptr<input_file>& slot, const std::string& path) {
  if (slot != nullptr) return false;
  slot = std::make_unique<input_file>(path);
  return true;
}

// Several reads of one chip are voted on, as one lane.
bool place_reads(std::unique_ptr<input_file>& slot, const std::vector<std::string>& paths) {
  if (paths.size() == 1) return place(slot, paths.front());
  if (slot != nullptr) return false;
  std::vector<std::unique_ptr<input_file>> reads;
  std::string name;
  for (const std::string& path : paths) {
    reads.push_back(std::make_unique<input_file>(path));
    name += (name.empty() ? "" : info_msg::reads_between) + path;
  }
  slot = std::make_unique<input_file>(name, std::move(reads));
  return true;
}

}  // namespace

std::optional<trouble> sort_inputs(const input_paths& paths, bool chip_alone_allowed,
                                   bool image_needed, image_inputs& inputs) {
  const trouble refused(trouble_kind::bad_inputs);
  for (const std::string& path : paths.inputs) {
    const image_part part =
        path == standard_input_path ? image_part::image : part_by_name(path.c_str());
    std::unique_ptr<input_file>& slot = part == image_part::upper_lane   ? inputs.upper
                                        : part == image_part::lower_lane ? inputs.lower
                                                                         : inputs.image;
    if (!place(slot, path)) return refused;
    if (part != image_part::image) inputs.lane_files[part == image_part::upper_lane ? 0 : 1] = path;
  }
  if (!paths.upper.empty() && !place_reads(inputs.upper, paths.upper)) return refused;
  if (!paths.lower.empty() && !place_reads(inputs.lower, paths.lower)) return refused;
  if (!paths.upper.empty()) inputs.lane_files[0] = paths.upper.front();
  if (!paths.lower.empty()) inputs.lane_files[1] = paths.lower.front();
  for (const std::vector<std::string>* given : {&paths.inputs, &paths.upper, &paths.lower}) {
    inputs.given.insert(inputs.given.end(), given->begin(), given->end());
  }
  if (inputs.image == nullptr && !inputs.both_chips() &&
      !(inputs.any_chip() && chip_alone_allowed)) {
    return refused;
  }
  if (inputs.chip_alone() && image_needed) return trouble(trouble_kind::one_chip_needs_image);
  return std::nullopt;
}

image_inputs image_or_lanes(const std::string& image, const std::string& upper,
                            const std::string& lower) {
  image_inputs inputs;
  if (!image.empty()) {
    inputs.image = std::make_unique<input_file>(image);
    inputs.given = {image};
    return inputs;
  }
  inputs.upper = std::make_unique<input_file>(upper);
  inputs.lower = std::make_unique<input_file>(lower);
  inputs.given = {upper, lower};
  inputs.lane_files[0] = upper;
  inputs.lane_files[1] = lower;
  return inputs;
}

std::optional<trouble> read_inputs(std::span<image_inputs* const> sets,
                                   const std::vector<std::string>& also,
                                   std::optional<std::uint64_t> chip, input_set& read) {
  std::vector<std::string> paths;
  for (const image_inputs* set : sets) {
    paths.insert(paths.end(), set->given.begin(), set->given.end());
    if (chip) {
      // An input read from a stream (standard input, a FIFO, a device) is
      // read up to one byte more than the chips hold: enough to tell an
      // input that is too large, and an endless stream ends there.
      if (set->image != nullptr) set->image->limit_to(2 * *chip + 1, true);
      if (set->upper != nullptr) set->upper->limit_to(*chip + 1, true);
      if (set->lower != nullptr) set->lower->limit_to(*chip + 1, true);
    }
  }
  paths.insert(paths.end(), also.begin(), also.end());
  // A stream given twice cannot be read for both: refused before any
  // input is opened.
  if (const auto twice = stream_given_twice(paths)) {
    return trouble(trouble_kind::stream_given_twice, (*twice)[0], {}, (*twice)[1]);
  }
  for (const image_inputs* set : sets) {
    for (input_file* file : set->all()) {
      if (!file->open(&read))
        return trouble(trouble_kind::cannot_read, file->path(), file->reason());
    }
  }
  return std::nullopt;
}

void make_image(image_inputs& inputs, std::span<const unsigned char> instead, unsigned char fill,
                bool try_swapped, made_image& made, findings& found) {
  if (inputs.image != nullptr) {
    made.bytes = inputs.image->bytes();
    made.walked = walk_records(made.bytes, fill, found);
  } else if (inputs.chip_alone()) {
    // One chip alone makes no image: only the releases tell what it holds.
    return;
  } else if (!instead.empty()) {
    made.bytes = instead;
    made.walked = walk_records(made.bytes, fill, found);
  } else {
    made.merged = merge_lane_bytes(inputs.upper->bytes(), inputs.lower->bytes(), fill);
    made.walked = walk_records(made.merged.bytes, fill, found);
    if (try_swapped && (made.records().empty() || found.any_fault())) {
      // The other order, merged in place of this one (one image held at a
      // time): kept where it walks sound, else this one merged again.
      made.both_orders = true;
      made.walked = {};
      found = {};
      made.merged = {};
      made.merged = merge_lane_bytes(inputs.lower->bytes(), inputs.upper->bytes(), fill);
      made.swapped = walks_sound(made.merged.bytes, fill);
      if (made.swapped) {
        std::swap(inputs.upper, inputs.lower);
        std::swap(inputs.lane_files[0], inputs.lane_files[1]);
      } else {
        made.merged = {};
        made.merged = merge_lane_bytes(inputs.upper->bytes(), inputs.lower->bytes(), fill);
      }
      made.walked = walk_records(made.merged.bytes, fill, found);
    }
    made.bytes = made.merged.bytes;
  }
  made.made = true;
  if (inputs.both_chips()) {
    made.rest = rest_of_lanes(inputs.upper->bytes(), inputs.lower->bytes(), fill);
  }
}

}  // namespace brenlo::info
