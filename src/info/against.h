#pragma once
// --against: the image checked against the files it was made from. Every
// file must be there as a record with its base name (letters A-Z in either
// case): a plain file with the same bytes; a program file (*.APL) as a
// converted program with the text and data lengths of its header, or,
// stored unconverted, with the same bytes. A file without a record, or a
// record no file accounts for, is a fault.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "info/input_file.h"
#include "info/record_walk.h"

namespace brenlo::info {

class against_check {
 public:
  // false when a file cannot be read (then path names it).
  bool open(const std::vector<std::string>& paths, std::string& path);

  void record_started(const record_info& record);
  void record_body(const unsigned char* bytes, std::size_t count);
  // Faults of the record, through the listener.
  void record_ended(const record_info& record, walk_listener& faults);
  // Faults for the files that no record matched, at the end of the records.
  void finish(std::uint64_t records_end, walk_listener& faults);

 private:
  struct given {
    std::string path;
    std::string name;  // base name
    bool is_program = false;
    std::uint32_t text_length = 0, data_length = 0;  // from its header
    bool matched = false;
  };

  std::vector<given> files_;
  given* current_ = nullptr;
  std::unique_ptr<input_file> reading_;
  bool same_ = false;
};

}  // namespace brenlo::info
