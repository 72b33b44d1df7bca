#pragma once
// Runs the built brenlo in a folder and collects what it printed.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brenlo::test {

struct tool_result {
  std::string out;  // standard output, bytes as printed
  int status = -1;  // exit status
  std::string err;  // standard error, where it was not sent elsewhere
};

tool_result run_tool(const std::filesystem::path& folder, const std::vector<std::string>& args);

// The same for the built brenlo-info.
tool_result run_info_tool(const std::filesystem::path& folder,
                          const std::vector<std::string>& args);

// Runs the tool as a user without root's rights (a copy of it as the user
// nobody), so that modes on files and folders count. status is -2 where
// this machine cannot arrange that.
tool_result run_tool_as_nobody(const std::filesystem::path& folder,
                               const std::vector<std::string>& args);

// Runs the tool in a folder it may read but not write (as root, a copy of
// the tool runs as the user nobody, since root may write anywhere). status
// is -2 where this machine cannot arrange that.
tool_result run_tool_without_write_access(const std::filesystem::path& folder,
                                          const std::vector<std::string>& args);

// Runs brenlo-info with its standard output going to output_file; out is
// what it says on standard error. status is -2 where this machine cannot
// arrange that (Windows).
tool_result run_info_tool_writing_to(const std::filesystem::path& folder,
                                     const std::vector<std::string>& args,
                                     const std::string& output_file);

// Runs brenlo-info with its standard input read from input_file; status
// -2 where this machine cannot arrange that (Windows).
tool_result run_info_tool_reading(const std::filesystem::path& folder,
                                  const std::vector<std::string>& args,
                                  const std::string& input_file);

// Runs brenlo-info with standard input closed, as "<&-" leaves it; status
// -2 where this machine cannot arrange that (Windows).
tool_result run_info_tool_without_input(const std::filesystem::path& folder,
                                        const std::vector<std::string>& args);

// Runs brenlo-info with at most memory_limit bytes of address space (and
// its standard input read from input_file, if one is named); status -2
// where this machine cannot arrange that (Windows).
tool_result run_info_tool_within(const std::filesystem::path& folder,
                                 const std::vector<std::string>& args, std::uint64_t memory_limit,
                                 const std::string& input_file = {});

// Runs brenlo with no file it writes growing past file_size_limit bytes
// (as ulimit -f sets it); status -2 where this machine cannot arrange that
// (Windows).
tool_result run_tool_within_file_size(const std::filesystem::path& folder,
                                      const std::vector<std::string>& args,
                                      std::uint64_t file_size_limit);
// The same for brenlo-info.
tool_result run_info_tool_within_file_size(const std::filesystem::path& folder,
                                           const std::vector<std::string>& args,
                                           std::uint64_t file_size_limit);

// Makes a FIFO; false where there are none (Windows).
bool make_fifo(const std::filesystem::path& path);

// Runs brenlo (or with info, brenlo-info) with standard output closed, as
// ">&-" leaves it; its exit status, or -2 where a process cannot be
// started so (Windows).
int run_with_standard_output_closed(const std::filesystem::path& folder,
                                    const std::vector<std::string>& args, bool info);

// The line end standard output uses on this platform.
extern const char* const console_line_end;

// Whether the file system takes "\\" as a folder separator (Windows).
extern const bool backslash_separates_folders;

}  // namespace brenlo::test
