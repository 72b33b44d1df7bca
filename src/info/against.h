#pragma once
// --against: the image checked against the files it was made from. Every
// file must be there as a record with its base name (letters A-Z in either
// case): a plain file with the same bytes; a program file (*.APL) as a
// converted program with the text and data lengths of its header, or,
// stored unconverted, with the same bytes. A file without a record, or a
// record no file accounts for, is a fault. A file that cannot be read is no
// verdict about the image: the run ends with status 2 instead.
//
// The words are expanded by brenlo's own rules and directory search (names
// matched in any case, in brenlo's order), so that one command line works
// the same on every system.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "info/input_file.h"
#include "info/record_walk.h"

namespace brenlo::info {

// Why the files could not be taken: the message pattern and the word or
// path it names.
struct against_trouble {
  const char* message;
  std::string path;
};

class against_check : public walk_listener {
 public:
  explicit against_check(walk_listener& faults) : faults_(faults) {}

  std::optional<against_trouble> open(const std::vector<std::string>& words);

  void record_started(const record_info& record) override;
  void record_body(const record_info& record, const unsigned char* bytes,
                   std::size_t count) override;
  void record_ended(const record_info& record) override;
  // Faults for the files that no record matched, at the end of the records.
  void finish(std::uint64_t records_end);

  // A file that could not be read during the check, if any.
  const std::string& unreadable() const { return unreadable_; }

 private:
  struct given {
    std::string path;
    std::string name;  // base name
    bool is_program = false;
    std::uint32_t text_length = 0, data_length = 0;  // from its header
    bool matched = false;
  };

  std::optional<against_trouble> take(const std::string& path);
  void note_unreadable(const std::string& path);

  walk_listener& faults_;
  std::vector<given> files_;
  given* current_ = nullptr;
  std::unique_ptr<input_file> reading_;
  bool same_ = false;
  std::string unreadable_;
};

}  // namespace brenlo::info
