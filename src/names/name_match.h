#pragma once
// The wildcard rules and the delivery order shared by every platform's
// directory search, so that the same folder gives the same image anywhere.

#include "brenlo/path_names.h"

namespace brenlo {

// "*" matches any run of characters, "?" exactly one; letters A-Z and a-z
// compare equal, every other byte must match exactly.
bool name_matches(const char* pattern, const char* name);

// Delivery order: bytes compared with a-z folded to A-Z (the order NTFS
// keeps), ties broken by the unfolded bytes. Negative, zero or positive.
int compare_names(const char* a, const char* b);

bool has_wildcards(const char* text);

}  // namespace brenlo
