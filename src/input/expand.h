#pragma once

namespace brenlo {

// Called with each path an argument expands to and the context the caller
// gave; 0 means go on.
using file_action = int (*)(void* context, const char* path);

// Hands every name matching the argument's last component to the action,
// each in place of that component. Returns 0, or the action's first
// non-zero result. An argument without wildcards that matches nothing is
// handed on as typed, so that its absence is reported.
// Not re-entrant: the action may run searches, not expansions.
int expand_argument(const char* argument, file_action action, void* context);

}  // namespace brenlo
