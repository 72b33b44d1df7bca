#pragma once
// Path names as the device's tools write them: "\\", "/" and ":" all separate
// components, and the extension is the text after the first dot of the last
// component.

namespace brenlo {

bool is_path_separator(char c);

// The text behind the last separator (the whole path if there is none).
const char* last_component(const char* path);

// Like last_component, but "." and ".." count as no name: for them the
// empty text at the end of the path is returned.
const char* base_name(const char* path);

// The text after the first dot of the base name, or its empty end.
const char* name_extension(const char* path);

// Equal when the two texts differ at most in the case of the letters A-Z.
bool equal_ignoring_case(const char* a, const char* b);

}  // namespace brenlo
