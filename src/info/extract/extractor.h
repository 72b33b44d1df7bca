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
#include <unordered_map>

#include "brenlo/path_names.h"
#include "platform/output_folder.h"
#include "walk/findings.h"
#include "walk/image.h"
#include "walk/record_info.h"
#include "walk/run_files.h"

namespace brenlo::info {

class extractor {
 public:
  // Each file written is told to files, which says the files not to
  // write over.
  extractor(std::string folder, bool force, run_files& files)
      : folder_path_(std::move(folder)), force_(force), files_(files) {}

  // Makes the folder if need be and opens it; false when it cannot.
  bool prepare();

  // Writes every record's body; what is refused is a fault before its
  // record. A record the image cut short is not written.
  void extract(const image& walked, findings& found);

  // A path that could not be written or checked, if any (the run's status
  // is 2 then).
  struct failure {
    std::string path;
    std::string reason;  // the system's
  };
  const std::optional<failure>& failed() const { return failed_; }

 private:
  struct written {
    std::string name;
    std::uint64_t offset;
  };

  // Why the record is not written, if it is not: a fault.
  std::optional<std::string> refusal(const record_info& record) const;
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
  // The names written, by their letters folded: the record of each.
  std::unordered_map<std::string, written> written_;
  std::optional<failure> failed_;
};

}  // namespace brenlo::info
