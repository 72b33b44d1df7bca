#pragma once
// Why a step of a run could not give its answer: what failed, on which
// path, and the system's reason. Every step returns it beside its result
// (none where it did its work); the run says each on standard error in the
// order met, worded in one place (app/trouble_words.h), and ends with
// status 2, a notice aside.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brenlo::info {

enum class trouble_kind {
  cannot_read,           // path, reason
  no_such_file,          // path, reason: nothing of that name to read (said as cannot_read)
  cannot_write,          // path, reason
  not_a_listing,         // path, line, reason: what is wrong with it there
  no_match,              // path: a pattern no file matches
  cannot_make_folder,    // path
  release_not_an_image,  // path
  no_release_in_folder,  // path: the folder
  output_is_input,       // path: the output; other: the input
  output_is_listing,     // path: the output; other: the folder its listing is looked for in
  output_twice,          // path: the output; other: the other output
  output_extracted,      // path: the output
  out_of_range,          // path: the export that would pass 32-bit addresses
  not_exported,          // path: a notice, not a trouble: the image's faults give the status
  symbol_passes_end,     // path: the --where word
  no_such_symbol,        // path: the --where word; symbol
  program_lacks_symbol,  // path: the --where word; other: the program; symbol
  decoder_unavailable,   // reason: why the 68000 decoder did not open
  // Usage errors, said with the usage.
  bad_inputs,            //
  one_chip_needs_image,  //
  stream_given_twice,    // path, other: the two paths of the one stream
};

struct trouble {
  trouble() = default;
  explicit trouble(trouble_kind kind, std::string at = {}, std::string why = {},
                   std::string and_other = {}, std::string name = {})
      : what(kind),
        path(std::move(at)),
        reason(std::move(why)),
        other(std::move(and_other)),
        symbol(std::move(name)) {}

  trouble_kind what = trouble_kind::cannot_read;
  std::string path;
  std::string reason;  // the system's words (or a listing's fault)
  std::string other;   // the second path or name the kind names
  std::string symbol;  // the name a --where symbol was looked up by
  unsigned long line = 0;

  // Said, but it leaves the status to the findings.
  bool notice() const { return what == trouble_kind::not_exported; }
};

// What a run says on standard error, in the order met.
using troubles = std::vector<trouble>;

// The trouble where there is one, put behind the others.
inline void add_trouble(troubles& said, std::optional<trouble> found) {
  if (found) said.push_back(std::move(*found));
}

}  // namespace brenlo::info
