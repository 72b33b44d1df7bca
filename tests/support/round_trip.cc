#include "support/round_trip.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "brenlo/path_names.h"
#include "brenlo/program_format.h"
#include "brenlo/run_settings.h"
#include "image/output_set.h"
#include "image/record_writer.h"
#include "report/finding_words.h"
#include "walk/record_walk.h"

namespace brenlo::test {

namespace {

namespace fs = std::filesystem;

struct packed_file {
  std::string name;
  std::vector<unsigned char> body;  // the record's body as brenlo stores it
  bool program = false;
};

// Bytes that no name may hold: NUL, and brenlo's separators, which cut a
// record's name short. Windows refuses more.
bool allowed_in_name(unsigned char c, bool windows_names) {
  if (c == 0 || c == '/' || c == '\\' || c == ':') return false;
  if (!windows_names) return true;
  return c >= 0x20 && c < 0x7F && std::strchr("<>\"|?* .", c) == nullptr;
}

// Takes bytes from the front of the input.
struct reader {
  const unsigned char* data;
  std::size_t left;
  unsigned char next() {
    if (left == 0) return 0;
    --left;
    return *data++;
  }
};

std::vector<unsigned char> program_file(const std::vector<unsigned char>& text,
                                        const std::vector<unsigned char>& data) {
  // GEMDOS layout, no symbols and nothing behind the data: no fix-ups.
  std::vector<unsigned char> file(28, 0);
  file[0] = 0x60;
  file[1] = 0x1A;
  const auto put = [&file](std::size_t at, std::size_t v) {
    for (std::size_t i = 0; i < 4; ++i)
      file[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
  };
  put(2, text.size());
  put(6, data.size());
  file.insert(file.end(), text.begin(), text.end());
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

}  // namespace

std::string round_trip(const unsigned char* data, std::size_t size, const fs::path& folder,
                       bool windows_names, bool unconverted) {
  reader in{data, size};
  const fs::path sources = folder / "in";
  fs::remove_all(sources);
  fs::create_directories(sources);
  std::vector<packed_file> files;
  std::vector<std::string> paths;
  for (int count = in.next() % 6; count > 0 && in.left > 0; --count) {
    packed_file f;
    const std::size_t length = 1 + in.next() % record_name_max;
    for (std::size_t i = 0; i < length; ++i) {
      const unsigned char c = in.next();
      if (allowed_in_name(c, windows_names)) f.name += static_cast<char>(c);
    }
    if (in.next() % 3 == 0) f.name += ".APL";
    if (f.name.empty() || f.name.size() > record_name_max || f.name == "." || f.name == "..") {
      continue;
    }
    // Names the file system would take for one.
    bool taken = false;
    for (const packed_file& other : files)
      taken = taken || equal_ignoring_case(other.name.c_str(), f.name.c_str());
    if (taken) continue;
    const std::size_t body_length = in.next() * 4u;
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < body_length; ++i) bytes.push_back(in.next());
    f.program = !unconverted && is_program_file(f.name.c_str());
    if (unconverted && bytes.size() >= 2 && in.next() % 2 == 0) {
      bytes[0] = converted_magic[0];
      bytes[1] = converted_magic[1];
      // Bytes that claim a converted program's data base are taken for one.
      if (bytes.size() >= converted_header_size) bytes[data_base_offset] = 0xFF;
    }
    // A program's text and data are stored behind the 36-byte header,
    // which the walk checks.
    f.body = bytes;
    const auto half = static_cast<std::ptrdiff_t>(body_length / 2);
    const std::vector<unsigned char> file =
        f.program ? program_file({bytes.begin(), bytes.begin() + half},
                                 {bytes.begin() + half, bytes.end()})
                  : bytes;
    const fs::path path = sources / f.name;
    std::FILE* out = std::fopen(path.string().c_str(), "wb");
    if (out == nullptr) return "cannot make the file " + path.string();
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (std::fclose(out) != 0 || !written) return "cannot write the file " + path.string();
    files.push_back(f);
    paths.push_back(path.string());
  }

  const std::string image = (folder / "ZKFILE.ABS").string();
  run_settings settings;
  settings.relocate = !unconverted;
  output_set outputs;
  if (!outputs.open(output_file::image, image.c_str())) return "cannot make the image " + image;
  record_writer writer(settings, outputs);
  for (const std::string& path : paths) {
    if (!writer.write(path.c_str())) return "cannot write the image " + image;
  }
  if (!outputs.close()) return "cannot close the image " + image;

  std::vector<unsigned char> packed;
  if (std::FILE* f = std::fopen(image.c_str(), "rb")) {
    unsigned char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) {
      packed.insert(packed.end(), block, block + n);
    }
    std::fclose(f);
  }
  info::findings found;
  const info::walked_records walk = info::walk_records(packed, info::erased_byte, found);
  std::string faults;
  const info::finding_source said{walk.records, walk.cut, found};
  found.each_in_order([&](const info::finding& f) {
    if (f.fault())
      faults += std::to_string(f.offset()) + ": " + info::finding_words(f, said) + "; ";
  });
  if (!faults.empty()) return "faults: " + faults;
  struct collected {
    std::vector<packed_file> records;
  } walked;
  for (const info::record_info& r : walk.records) {
    const auto body = packed.begin() + static_cast<std::ptrdiff_t>(r.offset + 32);
    walked.records.push_back({r.name, {body, body + r.size}, r.is_program});
  }
  if (walked.records.size() != files.size()) {
    return std::to_string(files.size()) + " files gave " + std::to_string(walked.records.size()) +
           " records";
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const packed_file& want = files[i];
    const packed_file& got = walked.records[i];
    if (got.name != want.name) return "record " + std::to_string(i) + " is named " + got.name;
    if (got.program != want.program) return want.name + ": program or not, other than written";
    if (want.program) {
      if (got.body.size() != 36 + want.body.size() ||
          !std::equal(want.body.begin(), want.body.end(), got.body.begin() + 36)) {
        return want.name + ": other text and data than written";
      }
    } else if (got.body != want.body) {
      return want.name + ": other bytes than written";
    }
  }
  return {};
}

}  // namespace brenlo::test
