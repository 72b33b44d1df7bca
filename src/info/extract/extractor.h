#pragma once
// -x DIR: each record's body written to DIR/NAME, with the record's time as
// the file's modification time. DIR is made (with its parents) when it does
// not exist, then opened once; each file is created in it exclusively and
// never through a link (platform/dir_search.h, output_folder). Only plain
// names are written (see extract_name.h), so nothing lands outside DIR. A
// damaged record is not written, nor a second record of a name this run
// already wrote (letters A-Z in either case, as the device and Windows
// compare names). An entry that was there before is replaced only with
// --force, and only a file or a link (the link itself, never its target);
// anything else there is refused. A file that could not be written whole
// is removed again: what stays under DIR is whole.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "brenlo/path_names.h"
#include "platform/dir_search.h"
#include "walk/fault_sink.h"
#include "walk/record_info.h"
#include "walk/walk_listener.h"

namespace brenlo::info {

class extractor : public walk_listener {
 public:
  extractor(std::string folder, bool force, fault_sink& faults)
      : folder_path_(std::move(folder)), force_(force), faults_(faults) {}
  ~extractor() override;
  extractor(const extractor&) = delete;
  extractor& operator=(const extractor&) = delete;

  // Makes the folder if need be and opens it; false when it cannot.
  bool prepare();

  void record_started(const record_info& record) override;
  void record_body(const record_info& record, const unsigned char* bytes,
                   std::size_t count) override;
  void record_ended(const record_info& record) override;
  // Removes a file whose record was cut short.
  void finish();

  // A path that could not be written or checked, if any (the run's status
  // is 2 then).
  const std::string& failed_path() const { return failed_; }
  const std::string& failed_reason() const { return failed_reason_; }
  // Whether this run wrote a file of that name (letters in either case).
  bool wrote(const std::string& name) const { return written_.count(folded_name(name)) > 0; }

 private:
  struct written {
    std::string name;
    std::uint64_t offset;
  };

  // Makes room for the name (with --force) and creates the file; false
  // when the record is not written (said, or noted as a failure).
  bool create(const record_info& record);
  void close_current(bool keep);
  // Keeps the first path that could not be written.
  void note_failure(const std::string& name);

  std::string folder_path_;
  bool force_;
  fault_sink& faults_;
  output_folder folder_;
  // The names written, by their letters folded: the record of each.
  std::unordered_map<std::string, written> written_;
  std::FILE* file_ = nullptr;
  std::string name_;  // of the file being written
  bool write_failed_ = false;
  int write_error_ = 0;  // the system's error of the failed write, if known
  std::string failed_;
  std::string failed_reason_;  // the system's
};

}  // namespace brenlo::info
