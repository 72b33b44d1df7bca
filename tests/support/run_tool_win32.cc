#include <windows.h>

#include <cstdio>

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

// One start of the program; started is false where it could not be started.
tool_result start_once(const char* exe, std::string command, const std::filesystem::path& folder,
                       bool& started, DWORD& error) {
  tool_result result;
  started = false;
  error = 0;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) {
    error = GetLastError();
    return result;
  }
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);

  // Standard error into a file of its own, read once the tool has ended.
  char folder_name[MAX_PATH + 1];
  char errors_name[MAX_PATH + 1];
  HANDLE errors = INVALID_HANDLE_VALUE;
  if (GetTempPathA(sizeof folder_name, folder_name) != 0 &&
      GetTempFileNameA(folder_name, "err", 0, errors_name) != 0) {
    errors = CreateFileA(errors_name, GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write_end;
  startup.hStdError = errors != INVALID_HANDLE_VALUE ? errors : GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  const std::string cwd = folder.string();
  started = CreateProcessA(exe, command.data(), nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(),
                           &startup, &process) != 0;
  if (!started) error = GetLastError();
  CloseHandle(write_end);
  if (!started) {
    CloseHandle(read_end);
    if (errors != INVALID_HANDLE_VALUE) CloseHandle(errors);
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
  if (errors != INVALID_HANDLE_VALUE) {
    SetFilePointer(errors, 0, nullptr, FILE_BEGIN);
    while (ReadFile(errors, chunk, sizeof chunk, &got, nullptr) && got > 0)
      result.err.append(chunk, got);
    CloseHandle(errors);
  }
  return result;
}

tool_result run_program(const char* exe, const char* word0, const std::filesystem::path& folder,
                        const std::vector<std::string>& args) {
  // Word 0 is the tool's name, as a user on the console would type it.
  std::string command = word0;
  for (const auto& arg : args) command += " " + quoted(arg);

  // Under wine a start now and then is lost: the program cannot be
  // started, or ends with an NTSTATUS of the loader (0xC...) before it has
  // printed anything. The tools end with 0 to 3 and print before anything
  // can fail, so such a start is tried again, twice at most, and said.
  tool_result result;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    bool started = false;
    DWORD error = 0;
    result = start_once(exe, command, folder, started, error);
    const auto status = static_cast<DWORD>(result.status);
    const bool lost = !started || (result.out.empty() && status >= 0xC0000000u);
    if (!lost || attempt == 3) break;
    if (!started)
      std::fprintf(stderr, "run_tool: %s could not be started (error %lu): starting it again\n",
                   word0, static_cast<unsigned long>(error));
    else
      std::fprintf(stderr, "run_tool: %s ended with 0x%lx before printing: starting it again\n",
                   word0, static_cast<unsigned long>(status));
    Sleep(1000);
  }
  return result;
}

}  // namespace

tool_result run_info_tool_writing_to(const std::filesystem::path&, const std::vector<std::string>&,
                                     const std::string&) {
  return {"", -2, ""};
}

tool_result run_info_tool_reading(const std::filesystem::path&, const std::vector<std::string>&,
                                  const std::string&) {
  return {"", -2, ""};
}

tool_result run_info_tool_without_input(const std::filesystem::path&,
                                        const std::vector<std::string>&) {
  return {"", -2, ""};
}

tool_result run_info_tool_within(const std::filesystem::path&, const std::vector<std::string>&,
                                 std::uint64_t, const std::string&) {
  return {"", -2, ""};
}

tool_result run_tool_within_file_size(const std::filesystem::path&, const std::vector<std::string>&,
                                      std::uint64_t) {
  return {"", -2, ""};
}

tool_result run_info_tool_within_file_size(const std::filesystem::path&,
                                           const std::vector<std::string>&, std::uint64_t) {
  return {"", -2, ""};
}

bool make_fifo(const std::filesystem::path&) { return false; }

int run_with_standard_output_closed(const std::filesystem::path&, const std::vector<std::string>&,
                                    bool) {
  return -2;
}

tool_result run_tool_as_nobody(const std::filesystem::path&, const std::vector<std::string>&) {
  return {"", -2, ""};
}

tool_result run_tool_without_write_access(const std::filesystem::path&,
                                          const std::vector<std::string>&) {
  // A read-only attribute on a folder does not stop files being created in it.
  return {"", -2, ""};
}

}  // namespace brenlo::test
