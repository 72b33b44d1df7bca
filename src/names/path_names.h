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

// Whether the file is a program for the device: its extension is "APL" in
// any case. brenlo converts such a file unless relocation is off; the
// reader takes a record for a converted program only when its name says so.
bool is_program_file(const char* path);

// Equal when the two texts differ at most in the case of the letters A-Z.
bool equal_ignoring_case(const char* a, const char* b);

}  // namespace brenlo
