#include <windows.h>

#include "support/run_tool.h"

namespace brenlo::test {

const bool backslash_separates_folders = true;
const char* const console_line_end = "\r\n";

namespace {

// One word of a command line, quoted so that the C runtime's start-up
// splits it back into the same word.
std::string quoted(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

// Runs exe with word0 as its word 0.
tool_result run_program(const char* exe, const char* word0, const std::filesystem::path& folder,
                        const std::vector<std::string>& args);

}  // namespace

tool_result run_tool(const std::filesystem::path& folder, const std::vector<std::string>& args) {
  return run_program(BRENLO_EXE, "brenlo", folder, args);
}

tool_result run_info_tool(const std::filesystem::path& folder,
                          const std::vector<std::string>& args) {
  return run_program(BRENLO_INFO_EXE, "brenlo-info", folder, args);
}

namespace {

tool_result run_program(const char* exe, const char* word0, const std::filesystem::path& folder,
                        const std::vector<std::string>& args) {
  // Word 0 is the tool's name, as a user on the console would type it.
  std::string command = word0;
  for (const auto& arg : args) command += " " + quoted(arg);

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return {};
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write_end;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  const std::string cwd = folder.string();
  const BOOL started = CreateProcessA(exe, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      cwd.c_str(), &startup, &process);
  CloseHandle(write_end);
  tool_result result;
  if (!started) {
    CloseHandle(read_end);
    return result;
  }
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(read_end, chunk, sizeof chunk, &got, nullptr) && got > 0)
    result.out.append(chunk, got);
  CloseHandle(read_end);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  result.status = static_cast<int>(status);
  return result;
}

}  // namespace

tool_result run_info_tool_writing_to(const std::filesystem::path&, const std::vector<std::string>&,
                                     const std::string&) {
  return {"", -2};
}

tool_result run_info_tool_reading(const std::filesystem::path&, const std::vector<std::string>&,
                                  const std::string&) {
  return {"", -2};
}

tool_result run_info_tool_within(const std::filesystem::path&, const std::vector<std::string>&,
                                 std::uint64_t, const std::string&) {
  return {"", -2};
}

bool make_fifo(const std::filesystem::path&) { return false; }

int run_with_standard_output_closed(const std::filesystem::path&, const std::vector<std::string>&,
                                    bool) {
  return -2;
}

tool_result run_tool_as_nobody(const std::filesystem::path&, const std::vector<std::string>&) {
  return {"", -2};
}

tool_result run_tool_without_write_access(const std::filesystem::path&,
                                          const std::vector<std::string>&) {
  // A read-only attribute on a folder does not stop files being created in it.
  return {"", -2};
}

}  // namespace brenlo::test
