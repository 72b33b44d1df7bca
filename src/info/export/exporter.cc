#include "export/exporter.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "brenlo/byte_lanes.h"
#include "brenlo/path_names.h"
#include "walk/erased.h"
#include "walk/input_file.h"

namespace brenlo::info {

namespace {

// Addresses of 24 bits are written as S2 records, wider ones as S3.
constexpr std::uint64_t narrow_end = std::uint64_t{1} << 24;
constexpr std::uint64_t address_end = std::uint64_t{1} << 32;

// The output files of a request, each with its writer.
struct outputs {
  std::vector<std::string> paths;
  std::vector<std::FILE*> files;
  std::vector<std::unique_ptr<hex_writer>> writers;

  ~outputs() {
    for (std::FILE* f : files) {
      if (f != nullptr) std::fclose(f);
    }
  }
  // Closes every file; false when one could not be written whole.
  bool close(std::string& failed) {
    bool whole = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const bool written = !writers[i]->failed() && std::fclose(files[i]) == 0;
      files[i] = nullptr;
      if (!written && whole) {
        failed = paths[i];
        whole = false;
      }
    }
    return whole;
  }
  void remove_all() {
    for (std::FILE*& f : files) {
      if (f != nullptr) std::fclose(f);
      f = nullptr;
    }
    for (const std::string& path : paths) std::remove(path.c_str());
  }
};

}  // namespace

std::vector<std::string> export_paths(const export_request& request) {
  if (!request.lanes) return {request.path};
  const std::string& path = request.path;
  const auto name_at = static_cast<std::size_t>(last_component(path.c_str()) - path.c_str());
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < name_at) dot = path.size();
  return {path.substr(0, dot) + ".upper" + path.substr(dot),
          path.substr(0, dot) + ".lower" + path.substr(dot)};
}

std::optional<export_trouble> export_image(const export_request& request, const export_facts& facts,
                                           const image_source& read) {
  outputs out;
  out.paths = export_paths(request);
  // How far each file goes: the extent, or the chips filled with FF.
  const std::uint64_t chip = request.chip_size.value_or(0);
  const std::uint64_t lane_end = std::max(lane_offset(facts.extent), chip);
  const std::uint64_t image_end = std::max(facts.extent, 2 * chip);
  const std::uint64_t first = request.lanes ? 0 : facts.start;
  const std::uint64_t last = first + (request.lanes ? lane_end : image_end);
  if (last > address_end) {
    return export_trouble{out.paths.front(), export_trouble::kind::out_of_range};
  }
  for (const std::string& path : out.paths) {
    // Text: CR LF line ends where the system has them.
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
      out.remove_all();
      return export_trouble{path};
    }
    out.files.push_back(file);
    out.writers.push_back(
        std::make_unique<hex_writer>(file, request.format, last > narrow_end, facts.name));
  }

  std::vector<unsigned char> block(read_block_size), even(read_block_size / 2),
      odd(read_block_size / 2);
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
  while (offset < facts.extent) {
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), facts.extent - offset));
    const std::size_t got = read(block.data(), want);
    put(offset, block.data(), got);
    offset += got;
    if (got < want) {
      out.remove_all();
      return export_trouble{out.paths.front(), export_trouble::kind::unreadable};
    }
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
  for (const auto& writer : out.writers) writer->finish(facts.text);
  std::string failed;
  if (!out.close(failed)) {
    out.remove_all();
    return export_trouble{failed};
  }
  return std::nullopt;
}

}  // namespace brenlo::info
