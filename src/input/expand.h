#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace brenlo {

// Called with each path an argument expands to and the context the caller
// gave; true to go on, false to end the expansion.
using file_action = bool (*)(void* context, const char* path);

// The expansion of the run's operands: the names found for one argument and
// the path handed on, both rewritten from argument to argument. The run owns
// one; it is not re-entrant (an action may run searches of its own, not
// expansions with the same expander).
class argument_expander {
 public:
  // Whether the expansion says and counts what it refuses: a look at the
  // arguments before the run packs them leaves that to the run itself.
  enum class refusals { said, unsaid };
  explicit argument_expander(refusals said = refusals::said) : says_(said) {}

  // Hands every name matching the argument's last component to the action,
  // each in place of that component. false when an action ended the
  // expansion. An argument without wildcards that matches nothing is handed
  // on as typed, so that its absence is reported; an empty one is said
  // here. A pattern that matches nothing calls nothing, silently.
  bool expand(const char* argument, file_action action, void* context);
  // The arguments and names said to be refused.
  std::uint64_t refused() const { return refused_; }

 private:
  std::optional<std::size_t> collect_names(const char* argument);
  // Prints the message with the path and counts the refusal, where said.
  void refuse(const char* message, const char* path);

  // The names found for one argument, each with its NUL, back to back. The
  // search is closed before the first name is handed on.
  static constexpr std::size_t name_list_size = 4000;
  char name_list_[name_list_size] = {};
  // The path handed to the action, rewritten for every name.
  static constexpr std::size_t working_path_size = 4096;
  char working_path_[working_path_size] = {};
  std::uint64_t refused_ = 0;
  refusals says_;
};

}  // namespace brenlo
