#pragma once
// -x DIR: each record's body written to DIR/NAME, with the record's time as
// the file's modification time. DIR is made (with its parents) when it does
// not exist, then opened once; each file is created in it exclusively and
// never through a link (platform/output_folder.h). Only plain
// names are written (see extract_name.h), so nothing lands outside DIR. A
// damaged record is not written, nor a second record of a name this run
// already wrote (letters A-Z in either case, as the device and Windows
// compare names). An entry that was there before is replaced only with
// --force, and only a file or a link (the link itself, never its target);
// anything else there is refused, and so is a file the run reads (the
// image, a listing it looks for: walk/run_files.h), with --force too. A
// file that could not be written whole is removed again: what stays under
// DIR is whole.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brenlo/path_names.h"
#include "platform/output_folder.h"
#include "walk/findings.h"
#include "walk/image.h"
#include "walk/record_info.h"
#include "walk/run_files.h"
#include "walk/trouble.h"

namespace brenlo::info {

class extractor {
 public:
  // The folder is told to files, which says the files not to write over.
  extractor(std::string folder, bool force, run_files& files)
      : folder_path_(std::move(folder)), force_(force), files_(files) {}

  // Makes the folder if need be and opens it; the trouble when it cannot.
  std::optional<trouble> prepare();

  // Writes every record's body; what is refused is a fault before its
  // record. A record the image cut short is not written.
  void extract(const image& walked, findings& found);

  // A path that could not be written or checked, if any (the run's status
  // is 2 then).
  const std::optional<trouble>& failed() const { return failed_; }
  // Outputs checked once the records are extracted: the first that is a
  // file this run extracted is refused.
  std::optional<trouble> refuse_over(const std::vector<std::string>& outputs,
                                     const record_list& records) const;
  // Whether this run wrote a file of that name (letters in either case),
  // of the records it extracted.
  bool wrote(const record_list& records, const std::string& name) const;

 private:
  struct refused {
    finding_code why;
    std::size_t same = 0;  // for a name written already: the record written
  };

  // Why the record is not written, if it is not: a fault. written: the
  // record of its name written already, if any.
  static std::optional<refused> refusal(const record_info& record,
                                        std::optional<std::size_t> written);
  void say(const refused& why, std::uint64_t offset, std::size_t index, findings& found);
  // Where the name's records begin in by_name_, if it has any; the record
  // of that name written, if any.
  std::optional<std::size_t> first_of_name(const record_list& records, std::string_view name) const;
  std::optional<std::size_t> written_of_name(const record_list& records,
                                             std::string_view name) const;
  // The folder, as the faults of entries there name it: kept once.
  finding_numbers folder_numbers(findings& found);
  // Makes room for the name (with --force); false when the record is not
  // written (said, or noted as a failure).
  bool make_room(const record_info& record, findings& found, std::size_t index);
  // Writes the file whole, with the record's time; false when it could
  // not (noted, and removed again).
  bool write(const record_info& record, std::span<const unsigned char> body);
  // Keeps the first path that could not be written, and why.
  void note_failure(const std::string& name, int error);

  std::string folder_path_;
  bool force_;
  run_files& files_;
  output_folder folder_;
  // The records that may be written (sound, of a plain name), sorted by
  // name (letters in either case), each name's in order; and at the first
  // of each name, the record of that name written, if any. A name is found
  // by a binary search: 8 bytes a record, where a table of the names took
  // a hundred.
  std::vector<std::uint32_t> by_name_, written_;
  std::optional<finding_numbers> folder_numbers_;
  std::optional<trouble> failed_;
};

}  // namespace brenlo::info
