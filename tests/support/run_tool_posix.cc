/*
 * Starts brenlo or brenlo-info in a child process on POSIX systems and returns what it printed and
 * how it ended. The runners all end in run, most of them switching on one of its options: input
 * from a file or closed, output to a file or closed, a bound on address space or file size, or
 * dropping root to the user nobody. The child sets up its descriptors, drops root, enters the
 * folder, applies limits and then execs. The parent reads the pipe to its end, waits, and reads
 * standard error back from a temporary file. run_tool_as_nobody and run_tool_without_write_access
 * turn the child's own failure statuses into -2.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/run_tool.h"
#include "support/scratch_folder.h"

namespace brenlo::test {

// Here a backslash is an ordinary byte of a name, not a separator.
const bool backslash_separates_folders = false;
const char* const console_line_end = "\n";

namespace {

// A tool built with AddressSanitizer maps terabytes of shadow memory at
// start: under a bound on its address space it cannot start at all. There
// the runs go without the bound (the answers are still checked).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

// Exit statuses of the child before the tool runs.
constexpr int cannot_drop_root = 125;
// Also the status when input_file or output_file cannot be opened.
constexpr int cannot_enter_folder = 126;
constexpr int cannot_start_tool = 127;

tool_result run(const std::filesystem::path& folder, const std::vector<std::string>& args,
                const char* tool, const char* word0, bool drop_root, bool output_closed = false,
                const char* output_file = nullptr, const char* input_file = nullptr,
                std::uint64_t memory_limit = 0, bool input_closed = false,
                std::uint64_t file_size_limit = 0) {
  // Word 0 is the tool's plain name, not the build path, so the tool sees the name a user would
  // type.
  std::vector<std::string> words{word0};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings in words, so words must stay alive until execv.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int pipe_ends[2];
  // Where no pipe can be made, nothing is started and status stays -1.
  if (pipe(pipe_ends) != 0) return {};
  // Standard error into a file of its own, read once the tool has ended.
  std::FILE* errors = output_file == nullptr ? std::tmpfile() : nullptr;
  const pid_t child = fork();
  if (child == 0) {
    // The files are opened before chdir, so relative names resolve against the test's current
    // folder, not folder.
    if (input_file != nullptr) {
      const int in = open(input_file, O_RDONLY);
      if (in < 0) _exit(cannot_enter_folder);
      dup2(in, STDIN_FILENO);
      close(in);
    }
    if (output_file != nullptr) {
      // Standard output to the file, standard error to the pipe.
      const int out = open(output_file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) _exit(cannot_enter_folder);
      dup2(out, STDOUT_FILENO);
      close(out);
      // So result.out holds what the tool says on standard error, as run_info_tool_writing_to
      // promises.
      dup2(pipe_ends[1], STDERR_FILENO);
    } else {
      dup2(pipe_ends[1], STDOUT_FILENO);
      if (errors != nullptr) dup2(fileno(errors), STDERR_FILENO);
    }
    // Only the duplicated descriptors remain, so the parent sees end of file once the tool has
    // ended.
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    constexpr uid_t nobody = 65534;
    // The group goes first: once the user is nobody, the process may no longer change its group. A
    // run that is not root keeps its own user.
    if (drop_root && geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) {
      _exit(cannot_drop_root);
    }
    // This comes after dropping root, so the folder must be reachable by nobody.
    if (chdir(folder.c_str()) != 0) _exit(cannot_enter_folder);
    // Closed only after every dup2 and chdir, so the tool starts with the descriptor closed and
    // has not had it reopened.
    if (output_closed) close(STDOUT_FILENO);
    if (input_closed) close(STDIN_FILENO);
    if (memory_limit != 0 && !sanitized) {
      const rlimit limit{memory_limit, memory_limit};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(cannot_start_tool);
    }
    if (file_size_limit != 0) {
      const rlimit limit{file_size_limit, file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(cannot_start_tool);
    }
    // execv does not search PATH; tool is a full path. _exit does not flush stdio buffers copied
    // from the parent or run its atexit handlers a second time.
    execv(tool, argv.data());
    _exit(cannot_start_tool);
  }
  // Without this the parent's own write end would keep read from ever seeing end of file.
  close(pipe_ends[1]);
  tool_result result;
  char chunk[4096];
  // The pipe is drained before waitpid, so a tool printing more than the pipe holds is never left
  // blocked.
  for (ssize_t n; (n = read(pipe_ends[0], chunk, sizeof chunk)) > 0;) {
    result.out.append(chunk, static_cast<std::size_t>(n));
  }
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A tool ended by a signal gives -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (errors != nullptr) {
    // The tool's writes moved the offset it shares with this stream, so reading starts again from
    // the beginning.
    std::rewind(errors);
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, errors)) > 0;) {
      result.err.append(chunk, n);
    }
    std::fclose(errors);
  }
  return result;
}

}  // namespace

tool_result run_tool(const std::filesystem::path& folder, const std::vector<std::string>& args) {
  return run(folder, args, BRENLO_EXE, "brenlo", false);
}

tool_result run_info_tool(const std::filesystem::path& folder,
                          const std::vector<std::string>& args) {
  return run(folder, args, BRENLO_INFO_EXE, "brenlo-info", false);
}

tool_result run_info_tool_writing_to(const std::filesystem::path& folder,
                                     const std::vector<std::string>& args,
                                     const std::string& output_file) {
  return run(folder, args, BRENLO_INFO_EXE, "brenlo-info", false, false, output_file.c_str());
}

tool_result run_info_tool_reading(const std::filesystem::path& folder,
                                  const std::vector<std::string>& args,
                                  const std::string& input_file) {
  return run(folder, args, BRENLO_INFO_EXE, "brenlo-info", false, false, nullptr,
             input_file.c_str());
}

tool_result run_info_tool_without_input(const std::filesystem::path& folder,
                                        const std::vector<std::string>& args) {
  return run(folder, args, BRENLO_INFO_EXE, "brenlo-info", false, false, nullptr, nullptr, 0, true);
}

tool_result run_info_tool_within(const std::filesystem::path& folder,
                                 const std::vector<std::string>& args, std::uint64_t memory_limit,
                                 const std::string& input_file) {
  // An empty input_file means standard input is left as it is.
  return run(folder, args, BRENLO_INFO_EXE, "brenlo-info", false, false, nullptr,
             input_file.empty() ? nullptr : input_file.c_str(), memory_limit);
}

tool_result run_tool_within_file_size(const std::filesystem::path& folder,
                                      const std::vector<std::string>& args,
                                      std::uint64_t file_size_limit) {
  return run(folder, args, BRENLO_EXE, "brenlo", false, false, nullptr, nullptr, 0, false,
             file_size_limit);
}

tool_result run_info_tool_within_file_size(const std::filesystem::path& folder,
                                           const std::vector<std::string>& args,
                                           std::uint64_t file_size_limit) {
  return run(folder, args, BRENLO_INFO_EXE, "brenlo-info", false, false, nullptr, nullptr, 0, false,
             file_size_limit);
}

// false on any failure, including a path that already exists.
bool make_fifo(const std::filesystem::path& path) { return mkfifo(path.c_str(), 0644) == 0; }

int run_with_standard_output_closed(const std::filesystem::path& folder,
                                    const std::vector<std::string>& args, bool info) {
  return info ? run(folder, args, BRENLO_INFO_EXE, "brenlo-info", false, true).status
              : run(folder, args, BRENLO_EXE, "brenlo", false, true).status;
}

tool_result run_tool_as_nobody(const std::filesystem::path& folder,
                               const std::vector<std::string>& args) {
  namespace fs = std::filesystem;
  // The build folder may lie where the user nobody cannot reach (a clone
  // in a private folder): the tool runs from a copy in a folder of its own.
  const scratch_folder tool_folder;
  const fs::path tool = tool_folder / "brenlo";
  std::error_code failed;
  // Errors are not checked here: a copy that cannot run makes execv fail with 127, which becomes
  // -2 below.
  fs::copy_file(BRENLO_EXE, tool, failed);
  // rwxr-xr-x, so that nobody can enter the folder and run the copy.
  fs::permissions(tool_folder.path(),
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  failed);
  tool_result result = run(folder, args, tool.c_str(), "brenlo", true);
  // Where the child could not become nobody, enter the folder or start the
  // copy, this machine cannot arrange the case.
  if (result.status >= cannot_drop_root && result.status <= cannot_start_tool) result.status = -2;
  return result;
}

tool_result run_tool_without_write_access(const std::filesystem::path& folder,
                                          const std::vector<std::string>& args) {
  namespace fs = std::filesystem;
  // Every write bit is removed; afterwards the owner's write bit is put back so the case can go on
  // and the folder can be removed.
  fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  tool_result result = run_tool_as_nobody(folder, args);
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
  return result;
}

}  // namespace brenlo::test
