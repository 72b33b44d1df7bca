/*
 * Turns a trouble into the line standard error prints. Each kind picks its pattern from info_msg
 * and fills in what that pattern needs: the path, the other path, the symbol, the listing's line
 * or the reason. The usage kinds put the usage text behind their line.
 */
#include "app/trouble_words.h"

#include "app/app_messages.h"
#include "walk/fill_in.h"

namespace brenlo::info {

std::string trouble_words(const trouble& said) {
  const char* path = said.path.c_str();
  const char* other = said.other.c_str();
  const auto usage = [](std::string line) { return line + info_msg::usage; };
  switch (said.what) {
    // A missing file and one that cannot be read share one message; only the reason filled in
    // differs.
    case trouble_kind::cannot_read:
    case trouble_kind::no_such_file:
      return fill_in(info_msg::cannot_read, path, said.reason.c_str());
    case trouble_kind::cannot_write:
      return fill_in(info_msg::cannot_write, path, said.reason.c_str());
    case trouble_kind::not_a_listing:
      return fill_in(info_msg::not_a_listing, path, said.line, said.reason.c_str());
    case trouble_kind::no_match:
      return fill_in(info_msg::no_match, path);
    case trouble_kind::cannot_make_folder:
      return fill_in(info_msg::cannot_make_folder, path);
    case trouble_kind::release_not_an_image:
      return fill_in(info_msg::release_not_an_image, path);
    case trouble_kind::no_release_in_folder:
      return fill_in(info_msg::no_release_in_folder, path);
    case trouble_kind::output_is_input:
      return fill_in(info_msg::output_is_input, path, other);
    case trouble_kind::output_is_listing:
      return fill_in(info_msg::output_is_listing, path, other);
    case trouble_kind::output_twice:
      return fill_in(info_msg::output_twice, path, other);
    case trouble_kind::output_extracted:
      return fill_in(info_msg::output_extracted, path);
    case trouble_kind::out_of_range:
      return fill_in(info_msg::export_out_of_range, path);
    case trouble_kind::not_exported:
      return fill_in(info_msg::not_exported, path);
    case trouble_kind::symbol_passes_end:
      return fill_in(info_msg::symbol_passes_end, path);
    case trouble_kind::no_such_symbol:
      return fill_in(info_msg::no_such_symbol, path, said.symbol.c_str());
    case trouble_kind::program_lacks_symbol:
      return fill_in(info_msg::program_lacks_symbol, path, other, said.symbol.c_str());
    // This line names no path; only the reason is filled in.
    case trouble_kind::decoder_unavailable:
      return fill_in(info_msg::decoder_unavailable, said.reason.c_str());
    case trouble_kind::bad_inputs:
      return usage(info_msg::bad_inputs);
    case trouble_kind::one_chip_needs_image:
      return usage(info_msg::one_chip_needs_image);
    // Also a usage error, but its line first names both paths, and the usage follows.
    case trouble_kind::stream_given_twice:
      return usage(fill_in(info_msg::stream_given_twice, path, other));
  }
  // Reached only for a kind value that no case names; the line is then empty.
  return {};
}

}  // namespace brenlo::info
