#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/run_tool.h"

namespace brenlo::test {

const bool backslash_separates_folders = false;
const char* const console_line_end = "\n";

namespace {

tool_result run(const std::filesystem::path& folder, const std::vector<std::string>& args,
                bool drop_root) {
  std::vector<std::string> words{"brenlo"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipe_ends[1], STDOUT_FILENO);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    constexpr uid_t nobody = 65534;
    if (drop_root && geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(125);
    if (chdir(folder.c_str()) != 0) _exit(126);
    execv(BRENLO_EXE, argv.data());
    _exit(127);
  }
  close(pipe_ends[1]);
  tool_result result;
  char chunk[4096];
  for (ssize_t n; (n = read(pipe_ends[0], chunk, sizeof chunk)) > 0;) {
    result.out.append(chunk, static_cast<std::size_t>(n));
  }
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}


}  // namespace

tool_result run_tool(const std::filesystem::path& folder, const std::vector<std::string>& args) {
  return run(folder, args, false);
}

tool_result run_tool_without_write_access(const std::filesystem::path& folder,
                                          const std::vector<std::string>& args) {
  namespace fs = std::filesystem;
  fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  tool_result result = run(folder, args, true);
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
  return result;
}

}  // namespace brenlo::test
