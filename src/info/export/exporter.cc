#include "export/exporter.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "brenlo/byte_lanes.h"
#include "brenlo/path_names.h"
#include "export/elf_file.h"
#include "export/symbol_list.h"
#include "platform/whole_output.h"
#include "walk/erased.h"
#include "walk/input_file.h"

namespace brenlo::info {

namespace {

// Addresses of 24 bits are written as S2 records, wider ones as S3.
constexpr std::uint64_t narrow_end = std::uint64_t{1} << 24;

// The output files of a request, each with its writer: put in place
// together once all are written, else none of them.
struct outputs {
  std::vector<std::string> paths;
  std::vector<std::unique_ptr<whole_output>> files;
  std::vector<std::unique_ptr<hex_writer>> writers;

  // Whether every file was written whole and put in place; else the path
  // that failed, and why, in failed.
  bool commit(trouble& failed) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (writers[i]->failed() || !files[i]->finish()) {
        failed = trouble(trouble_kind::cannot_write, paths[i], files[i]->reason());
        return false;
      }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (!files[i]->commit()) {
        failed = trouble(trouble_kind::cannot_write, paths[i], files[i]->reason());
        return false;
      }
    }
    return true;
  }
};

}  // namespace

export_facts export_facts_of(const image& walked, const image_inputs& inputs) {
  export_facts facts;
  facts.start = walked.start.address;
  facts.extent = walked.totals().image_bytes;
  facts.text = walked.start.first_text;
  const input_file& named = inputs.image != nullptr ? *inputs.image : *inputs.upper;
  facts.name = base_name(named.path().c_str());
  if (inputs.image != nullptr) {
    // The lanes brenlo -s writes beside the image.
    const std::string stem = facts.name.substr(0, facts.name.find('.'));
    facts.lane_names[0] = stem + "." + upper_lane_extension;
    facts.lane_names[1] = stem + "." + lower_lane_extension;
  } else {
    facts.lane_names[0] = base_name(inputs.lane_files[0].c_str());
    facts.lane_names[1] = base_name(inputs.lane_files[1].c_str());
  }
  return facts;
}

bool within_addresses(std::uint64_t first, std::uint64_t count) {
  return first + count <= std::uint64_t{1} << 32;
}

std::vector<std::string> export_paths(const export_request& request) {
  if (!request.lanes) return {request.path};
  const std::string& path = request.path;
  const auto name_at = static_cast<std::size_t>(last_component(path.c_str()) - path.c_str());
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < name_at) dot = path.size();
  return {path.substr(0, dot) + ".upper" + path.substr(dot),
          path.substr(0, dot) + ".lower" + path.substr(dot)};
}

std::optional<trouble> export_image(const export_request& request, const export_facts& facts,
                                    std::span<const unsigned char> image) {
  outputs out;
  out.paths = export_paths(request);
  // How far each file goes: the extent, or the chips filled with FF.
  const std::uint64_t chip = request.chip_size.value_or(0);
  const std::uint64_t lane_end = std::max(lane_offset(facts.extent), chip);
  const std::uint64_t image_end = std::max(facts.extent, 2 * chip);
  const std::uint64_t first = request.lanes ? 0 : facts.start;
  const std::uint64_t last = first + (request.lanes ? lane_end : image_end);
  if (!within_addresses(first, last - first)) {
    return trouble{trouble_kind::out_of_range, out.paths.front()};
  }
  for (std::size_t i = 0; i < out.paths.size(); ++i) {
    auto file = std::make_unique<whole_output>();
    // Text: CR LF line ends where the system has them.
    if (!file->open(out.paths[i], true)) {
      return trouble{trouble_kind::cannot_write, out.paths[i], file->reason()};
    }
    // A lane's file is named for its chip, and its offsets start no program.
    const std::string& name = request.lanes ? facts.lane_names[i] : facts.name;
    out.writers.push_back(
        std::make_unique<hex_writer>(*file, request.format, last > narrow_end, name));
    out.files.push_back(std::move(file));
  }

  constexpr std::size_t block_size = 65536;
  std::vector<unsigned char> block(block_size), even(block_size / 2), odd(block_size / 2);
  const auto put = [&](std::uint64_t offset, const unsigned char* bytes, std::size_t count) {
    if (!request.lanes) {
      out.writers[0]->data(facts.start + offset, bytes, count);
      return;
    }
    // Offsets and counts are even here: the records begin and end so.
    const std::size_t pairs = count / 2;
    split_lanes(bytes, pairs, even.data(), odd.data());
    out.writers[0]->data(lane_offset(offset), even.data(), pairs);
    out.writers[1]->data(lane_offset(offset), odd.data(), pairs);
  };
  std::uint64_t offset = 0;
  for (; offset < facts.extent;) {
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), facts.extent - offset));
    put(offset, image.data() + offset, count);
    offset += count;
  }
  // The rest of the chips reads erased.
  std::fill(block.begin(), block.end(), erased_byte);
  const std::uint64_t end = request.lanes ? 2 * lane_end : image_end;
  for (; offset < end;) {
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), end - offset));
    put(offset, block.data(), count);
    offset += count;
  }
  for (const auto& writer : out.writers) writer->finish(request.lanes ? std::nullopt : facts.text);
  trouble failed;
  if (!out.commit(failed)) return failed;
  return std::nullopt;
}

std::optional<trouble> export_sound_image(const export_request& request, const image& walked,
                                          const image_inputs& inputs, const findings& found,
                                          const std::function<const image_listings&()>& listings) {
  if (found.any_fault()) return trouble(trouble_kind::not_exported, export_paths(request).front());
  const export_facts facts = export_facts_of(walked, inputs);
  if (request.symbols) {
    return export_symbols(request.path, *request.symbols, facts, elf_of(walked, listings()));
  }
  return request.elf ? export_elf(request.path, facts, elf_of(walked, listings()))
                     : export_image(request, facts, walked.bytes);
}

}  // namespace brenlo::info
