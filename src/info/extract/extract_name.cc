#include "extract/extract_name.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "brenlo/path_names.h"

namespace brenlo::info {

namespace {

// Windows' reserved names, which name devices in every folder: CON, PRN,
// AUX, NUL, COM0-9 and LPT0-9 (with the superscript digits 1-3, as the
// ANSI code page and UTF-8 write them), CONIN$ and CONOUT$, in any case,
// with or without an extension, and with blanks and dots behind the stem
// (Windows drops them: "NUL .txt" is the device).
bool is_device_name(const char* name) {
  std::size_t stem = std::strcspn(name, ".");
  while (stem > 0 && (name[stem - 1] == ' ' || name[stem - 1] == '.')) --stem;
  std::string upper;
  for (std::size_t i = 0; i < stem; ++i) {
    upper += static_cast<char>(fold_letter(static_cast<unsigned char>(name[i])));
  }
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (upper == device) return true;
  }
  if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) {
    return false;
  }
  const std::string digit = upper.substr(3);
  if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') return true;
  for (const char* superscript : {"\xB9", "\xB2", "\xB3", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"}) {
    if (digit == superscript) return true;
  }
  return false;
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

std::string extracted_path(const std::string& folder, const char* name) {
  return (std::filesystem::path(folder) / std::string(name)).string();
}

}  // namespace brenlo::info
