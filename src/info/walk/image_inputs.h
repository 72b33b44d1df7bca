#pragma once
// The inputs of one image, each read whole once (walk/input_file.h): the
// image file, its two lanes (several reads of a chip voted on as one), or
// the image with one or both of them; and the image they make, walked: the
// image file's bytes, or else the lanes merged (brenlo/byte_lanes.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "brenlo/byte_lanes.h"
#include "walk/findings.h"
#include "walk/image.h"
#include "walk/input_file.h"
#include "walk/lane_merge.h"
#include "walk/trouble.h"

namespace brenlo::info {

// The paths of the inputs as the command line gives them.
struct input_paths {
  const std::vector<std::string>& inputs;  // an image, and lanes told by .UPR and .LWR
  const std::vector<std::string>& upper;   // lanes by any name; several: reads of one chip
  const std::vector<std::string>& lower;
};

// The inputs by their part: the image, the lane of even bytes, the lane of
// odd bytes.
struct image_inputs {
  std::unique_ptr<input_file> image, upper, lower;
  std::vector<std::string> given;  // every path, in the order given
  std::string lane_files[2];       // by lane: its file, the first of several reads

  // In the order the summary lists them.
  std::vector<input_file*> all() const;
  // The chip read back as a lane; null where it was not given.
  input_file* chip(lane which) const { return which == lane::upper ? upper.get() : lower.get(); }
  bool any_chip() const { return upper != nullptr || lower != nullptr; }
  bool both_chips() const { return upper != nullptr && lower != nullptr; }
  // Of one chip given without the other, the lane it was given as.
  std::optional<lane> one_chip() const;
  // One chip and no image: there is no image to make.
  bool chip_alone() const { return image == nullptr && one_chip().has_value(); }
  // The folder beside the image (or the first read of a lane), as a path
  // names it: "" for the current one, and for standard input.
  std::string folder() const;
};

// The inputs sorted by their part: lanes given by their names are told
// apart by their extension (.UPR, .LWR), in any case; anything else is the
// image. The image alone, or with one chip or both; both lanes alone; one
// chip alone only where chip_alone_allowed (against the releases), and
// then not where image_needed. The trouble where they are none of these.
std::optional<trouble> sort_inputs(const input_paths& paths, bool chip_alone_allowed,
                                   bool image_needed, image_inputs& inputs);

// One image given as its file, or as its two lanes (image empty).
image_inputs image_or_lanes(const std::string& image, const std::string& upper,
                            const std::string& lower);

// Every input of the sets read whole, each file once through read. A
// stream among them (and the other paths the run reads, also) given twice
// is refused before any input is opened. With chip, a stream is read no
// further than one byte past the chips (the image: past both).
std::optional<trouble> read_inputs(std::span<image_inputs* const> sets,
                                   const std::vector<std::string>& also,
                                   std::optional<std::uint64_t> chip, input_set& read);

// The image the inputs make, walked; its start is left to be decided.
struct made_image : image {
  made_image() = default;
  made_image(const made_image&) = delete;  // its bytes may be merged's own
  made_image& operator=(const made_image&) = delete;

  merged_lanes merged;       // the lanes merged, where they make the image
  lane_rest rest;            // both lanes given: what the longer holds behind the shorter
  bool made = false;         // false: one chip alone, which makes no image
  bool swapped = false;      // the lanes alone were given the other way round
  bool both_orders = false;  // and both orders were walked
};

// The image file's bytes; or else instead (the test pattern the lanes
// hold) where it is not empty; or else the lanes merged. With try_swapped,
// lanes that walk as no sound image but do merged the other way round were
// given swapped: the image of the right order is walked, and the inputs'
// lanes are swapped back (one merged image held at a time).
void make_image(image_inputs& inputs, std::span<const unsigned char> instead, unsigned char fill,
                bool try_swapped, made_image& made, findings& found);

}  // namespace brenlo::info
