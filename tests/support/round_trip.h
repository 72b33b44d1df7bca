#pragma once
// The round trip as a property: files of any names and bytes, plain and
// programs, written by brenlo's own record writer into an image, walk back
// with no fault, every name, size and body as written. Shared by a unit
// test (seeded) and a fuzz target; it needs no test framework.

#include <cstddef>
#include <filesystem>
#include <string>

namespace brenlo::test {

// Makes files in folder/in from the bytes (names of 1 to 19 bytes, the
// first not NUL; with windows_names only those Windows takes), packs them
// into folder/ZKFILE.ABS and walks it. Empty when everything came back as
// written; otherwise what did not. With unconverted, as brenlo -r packs:
// program files stored as they are, some of them beginning 60 1B as a
// converted program does (a file all the same, where its bytes cannot be
// one; those that can are not made).
std::string round_trip(const unsigned char* data, std::size_t size,
                       const std::filesystem::path& folder, bool windows_names,
                       bool unconverted = false);

}  // namespace brenlo::test
