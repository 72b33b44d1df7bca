#include "input/expand.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "brenlo/dir_entry.h"
#include "brenlo/messages.h"
#include "brenlo/path_names.h"
#include "names/name_match.h"
#include "platform/dir_search.h"

namespace brenlo {

void argument_expander::refuse(const char* message, const char* path) {
  if (says_ == refusals::unsaid) return;
  std::printf(message, path);
  ++refused_;
}

// Collects the matches of working_path_; returns the bytes used, or nothing
// after saying that the folder could not be read.
std::optional<std::size_t> argument_expander::collect_names(const char* argument) {
  std::size_t used = 0;
  const folder_matches found = search_folder(working_path_);
  if (found.unreadable) {
    refuse(msg::input_open_failed, argument);
    return std::nullopt;
  }
  for (const dir_entry& entry : found.entries) {
    const std::size_t length = std::strlen(entry.name) + 1;
    if (length > name_list_size - used) {
      refuse(msg::too_many_files, argument);
      break;
    }
    std::memcpy(name_list_ + used, entry.name, length);
    used += length;
  }
  return used;
}

bool argument_expander::expand(const char* argument, file_action action, void* context) {
  const std::size_t argument_length = std::strlen(argument);
  // An empty word (an unset variable in a build script) names no file: it
  // is said as a name that names nothing.
  if (argument_length == 0) {
    refuse(msg::input_open_failed, argument);
    return true;
  }
  if (argument_length >= working_path_size) {
    refuse(msg::path_too_long, argument);
    return true;
  }
  std::memcpy(working_path_, argument, argument_length + 1);
  // Every name takes the place of the argument's own last component, so
  // names found after "." or ".." still land in the argument's folder.
  const std::size_t folder_length = static_cast<std::size_t>(last_component(argument) - argument);

  const std::optional<std::size_t> collected = collect_names(argument);
  if (!collected) return true;
  const std::size_t used = *collected;
  // A name typed without wildcards that names nothing must not vanish from
  // the image unnoticed: it goes on as typed, and the record writer says
  // that it cannot open it.
  if (used == 0 && !has_wildcards(last_component(argument))) return action(context, working_path_);
  for (std::size_t at = 0; at < used;) {
    const char* name = name_list_ + at;
    const std::size_t name_length = std::strlen(name);
    at += name_length + 1;
    if (folder_length + name_length >= working_path_size) {
      char too_long[working_path_size + dir_entry_name_size];
      std::snprintf(too_long, sizeof too_long, "%.*s%s", static_cast<int>(folder_length), argument,
                    name);
      refuse(msg::path_too_long, too_long);
      continue;
    }
    std::memcpy(working_path_ + folder_length, name, name_length + 1);
    if (!action(context, working_path_)) return false;
  }
  return true;
}

}  // namespace brenlo
