#include "input/expand.h"

#include <cstdio>
#include <cstring>

#include "brenlo/dir_entry.h"
#include "brenlo/messages.h"
#include "names/name_match.h"
#include "names/path_names.h"
#include "platform/dir_search.h"

namespace brenlo {

namespace {

// The names found for one argument, each with its NUL, back to back. The
// search is closed before the first name is handed on, so the action may
// run searches of its own.
constexpr std::size_t name_list_size = 4000;
char name_list[name_list_size];

// The path handed to the action, rewritten for every name.
constexpr std::size_t working_path_size = 4096;
char working_path[working_path_size];

// Collects the matches of working_path; returns the bytes used, or -1 after
// saying that the folder could not be read.
long collect_names(const char* argument) {
  std::size_t used = 0;
  dir_entry expansion_entry;
  int found = find_first(working_path, expansion_entry);
  if (found == search_unreadable) {
    find_close();
    std::printf(msg::input_open_failed, argument);
    return -1;
  }
  while (found == 0) {
    const std::size_t length = std::strlen(expansion_entry.name) + 1;
    if (length > name_list_size - used) {
      std::printf(msg::too_many_files, argument);
      break;
    }
    std::memcpy(name_list + used, expansion_entry.name, length);
    used += length;
    found = find_next(expansion_entry);
  }
  find_close();
  return static_cast<long>(used);
}

}  // namespace

int expand_argument(const char* argument, file_action action, void* context) {
  const std::size_t argument_length = std::strlen(argument);
  if (argument_length >= working_path_size) {
    std::printf(msg::path_too_long, argument);
    return 0;
  }
  std::memcpy(working_path, argument, argument_length + 1);
  // Every name takes the place of the argument's own last component, so
  // names found after "." or ".." still land in the argument's folder.
  const std::size_t folder_length = static_cast<std::size_t>(last_component(argument) - argument);

  const long collected = collect_names(argument);
  if (collected < 0) return 0;
  const auto used = static_cast<std::size_t>(collected);
  // A name typed without wildcards that names nothing must not vanish from
  // the image unnoticed: it goes on as typed, and the record writer says
  // that it cannot open it.
  if (used == 0 && !has_wildcards(last_component(argument))) return action(context, working_path);
  for (std::size_t at = 0; at < used;) {
    const char* name = name_list + at;
    const std::size_t name_length = std::strlen(name);
    at += name_length + 1;
    if (folder_length + name_length >= working_path_size) {
      char too_long[working_path_size + dir_entry_name_size];
      std::snprintf(too_long, sizeof too_long, "%.*s%s", static_cast<int>(folder_length), argument,
                    name);
      std::printf(msg::path_too_long, too_long);
      continue;
    }
    std::memcpy(working_path + folder_length, name, name_length + 1);
    if (const int result = action(context, working_path); result != 0) return result;
  }
  return 0;
}

}  // namespace brenlo
