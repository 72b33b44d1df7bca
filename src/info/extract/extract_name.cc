#include "extract/extract_name.h"

#include <cctype>
#include <cstring>

namespace brenlo::info {

namespace {

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9, with or without an extension:
// on Windows they name devices in every folder.
bool is_device_name(const char* name) {
  const std::size_t stem = std::strcspn(name, ".");
  char upper[5] = {};
  if (stem < 3 || stem > 4) return false;
  for (std::size_t i = 0; i < stem; ++i) {
    upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  }
  if (stem == 3) {
    return std::strcmp(upper, "CON") == 0 || std::strcmp(upper, "PRN") == 0 ||
           std::strcmp(upper, "AUX") == 0 || std::strcmp(upper, "NUL") == 0;
  }
  return (std::strncmp(upper, "COM", 3) == 0 || std::strncmp(upper, "LPT", 3) == 0) &&
         upper[3] >= '1' && upper[3] <= '9';
}

}  // namespace

const char* unsafe_name_reason(const char* name) {
  if (*name == '\0') return "is empty";
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return "is . or ..";
  for (const char* p = name; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '/' || c == '\\' || c == ':') return "holds a separator";
    if (c < 0x20 || c == 0x7F) return "holds a control byte";
    if (std::strchr("<>\"|?*", c) != nullptr) return "holds a character Windows refuses in names";
  }
  const char last = name[std::strlen(name) - 1];
  if (last == '.' || last == ' ') return "ends in a dot or a blank";
  if (is_device_name(name)) return "is a device name on Windows";
  return nullptr;
}

}  // namespace brenlo::info
