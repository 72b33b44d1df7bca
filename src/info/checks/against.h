#pragma once
// --against: the image checked against the files it was made from. Every
// file must be there as a record with its base name (letters A-Z in either
// case), byte for byte: a plain file (or a program stored unconverted) as
// it is, a program file (*.APL) as brenlo's own conversion makes it at the
// record's address. A file without a record, a record no file accounts for,
// a program brenlo would refuse, and the first byte that differs are
// faults, the last at that byte's image offset with the part it lies in. A
// file that cannot be read is no verdict about the image: the run ends with
// status 2 instead, before anything is printed. Each file is read once, as
// far as a record can hold and a byte more, through the run's inputs (a
// source that is also an input is not read again).
//
// The words are expanded by brenlo's own rules and directory search (names
// matched in any case, in brenlo's order), so that one command line works
// the same on every system.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program/converter.h"
#include "walk/findings.h"
#include "walk/image.h"
#include "walk/input_file.h"
#include "walk/record_info.h"
#include "walk/trouble.h"

namespace brenlo::info {

// The files the words name: each word a path, or a pattern in its last
// component expanded by brenlo's rules (folders left out).
std::optional<trouble> expand_sources(const std::vector<std::string>& words,
                                      std::vector<std::string>& paths);

// Why brenlo refuses a program file, as a fault says it.
const char* refusal_text(refusal why);
// The part of a record's body that byte at falls in, and where in it
// ("text +1c").
std::string part_at(const record_info& record, std::uint64_t at);

class against_check {
 public:
  // Reads the sources (expand_sources gives them) through read.
  std::optional<trouble> open(const std::vector<std::string>& paths, input_set& read);

  // Every record of the image against its file, each fault before its
  // record, and the files no record matched behind them all. A record the
  // image cut short matches its file, and is not compared.
  void check(const image& walked, findings& found);

 private:
  struct given {
    std::unique_ptr<input_file> file;  // a FIFO, a device or a socket: never opened
    std::string name;                  // base name
    bool matched = false;
  };

  // The file of a record's name not matched yet, if any, now matched.
  given* match(const record_info& record);
  // The bytes the record should hold, from the file; false when it cannot
  // be converted (said).
  bool expected_body(const given& source, const record_info& record, std::uint32_t start,
                     std::vector<unsigned char>& bytes, findings& found, std::size_t index);

  std::vector<given> files_;
};

}  // namespace brenlo::info
