#include "input/path_names.h"

#include <cstring>

namespace brenlo {

namespace {

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool is_path_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

const char* last_component(const char* path) {
  const char* start = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (is_path_separator(*p)) start = p + 1;
  }
  return start;
}

const char* base_name(const char* path) {
  const char* name = last_component(path);
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
    return name + std::strlen(name);
  }
  return name;
}

const char* name_extension(const char* path) {
  const char* p = base_name(path);
  while (*p != '\0' && *p != '.') ++p;
  return *p == '.' ? p + 1 : p;
}

char* replace_extension(char* path, const char* extension) {
  char* p = name_extension(path);
  if (*p == '\0') *p++ = '.';
  std::memcpy(p, extension, std::strlen(extension) + 1);
  return path;
}

bool equal_ignoring_case(const char* a, const char* b) {
  for (; *a != '\0' && fold(*a) == fold(*b); ++a, ++b) {
  }
  return *a == '\0' && *b == '\0';
}

}  // namespace brenlo
