#pragma once
// --against: the image checked against the files it was made from. Every
// file must be there as a record with its base name (letters A-Z in either
// case), byte for byte: a plain file (or a program stored unconverted) as
// it is, a program file (*.APL) as brenlo's own conversion makes it at the
// record's address. A file without a record, a record no file accounts for,
// a program brenlo would refuse, and the first byte that differs are
// faults, the last at that byte's image offset with the part it lies in. A
// file that cannot be read is no verdict about the image: the run ends with
// status 2 instead.
//
// The words are expanded by brenlo's own rules and directory search (names
// matched in any case, in brenlo's order), so that one command line works
// the same on every system.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checks/address_check.h"
#include "walk/fault_sink.h"
#include "walk/record_info.h"
#include "walk/walk_listener.h"

namespace brenlo::info {

// Why the files could not be taken.
struct against_trouble {
  enum kind { unreadable, no_match } what = unreadable;
  std::string path;    // the file, folder or word
  std::string reason;  // the system's, for a file or folder
};

// The files the words name: each word a path, or a pattern in its last
// component expanded by brenlo's rules (folders left out).
std::optional<against_trouble> expand_sources(const std::vector<std::string>& words,
                                              std::vector<std::string>& paths);

class against_check : public walk_listener {
 public:
  // The start address comes from addresses, which must hear each record's
  // end before this check does.
  against_check(const address_check& addresses, fault_sink& faults)
      : addresses_(addresses), faults_(faults) {}

  // Opens the sources (expand_sources gives them), each read once.
  std::optional<against_trouble> open(const std::vector<std::string>& paths);

  void record_started(const record_info& record) override;
  void record_body(const record_info& record, const unsigned char* bytes,
                   std::size_t count) override;
  void record_ended(const record_info& record) override;
  // Faults for the files that no record matched, at the end of the records.
  void finish(std::uint64_t records_end);

  // A file that could not be read during the check, if any, and why.
  const std::optional<against_trouble>& unreadable() const { return unreadable_; }

 private:
  struct given {
    std::string path;
    std::string name;  // base name
    bool matched = false;
    bool not_a_file = false;  // a FIFO, a device or a socket: never opened
  };

  std::optional<against_trouble> take(const std::string& path);
  void note_unreadable(const std::string& path, int error);
  // The bytes the record should hold, from the file; false when it cannot
  // be read (noted) or converted (said).
  bool expected_body(const record_info& record, std::vector<unsigned char>& bytes);
  void compare(const record_info& record, const std::vector<unsigned char>& expected);

  const address_check& addresses_;
  fault_sink& faults_;
  std::vector<given> files_;
  given* current_ = nullptr;
  std::vector<unsigned char> body_;  // the record's body as the walk hands it
  std::vector<unsigned char> expected_;
  std::optional<against_trouble> unreadable_;
};

}  // namespace brenlo::info
