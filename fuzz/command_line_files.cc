#include "command_line_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "command_line_table.h"
#include "driver/run.h"
#include "fuzz_support.h"

namespace brenlo::fuzz {

namespace {

using bytes = std::vector<std::uint8_t>;

// A fixed time for the examples: every start packs the same images, so a
// finding replays on the bytes it was found on.
constexpr time_t examples_time = 1765900000;

// Addresses as a crash report and a register dump write them: 0x, $ and
// bare words, a hex run inside a longer word, CR LF and a last line
// without its end.
constexpr std::string_view crash_log =
    "Bus error at PC=0x206200 (USP $80c)\n"
    "*** ZR22 exception 3: address error, access 0020620f\n"
    "PC 0020620e  SR 2700  A7 $0000083c\n"
    "D0 00000004 D1 0000c350 A0 00000818 A1 ff8001\n"
    "return stack: 2061fe 206214 1206200 x206200 2062000\n"
    "flash: 0x400088 and $40007e\n";
constexpr std::string_view register_dump =
    "PC=$206212\r\nSSP=$0000FFF0\r\nA0=$002061E8 A1=$00000810\r\n\r\nloop at 2061fe";

// A stack dump of the demo's program, words from the stack pointer up:
// any other exception's frame (its status register and program counter),
// then longwords that point into its text behind no call.
constexpr std::string_view demo_stack = "2704 0020 6206\n0020 6214 0000 0001 002061fe\n";

// CALLS.APL, a program of calls packed alone (its text at 206044): f links
// A6, calls g by bsr.w and by jsr g(pc), traps; g links A6 and calls
// jsr (a0). No fix-ups.
//
//   0 4e56 0000 link a6,#0    10 4e56 0000 link a6,#0
//   4 6100 000a bsr.w g       14 4e90      jsr (a0)
//   8 4eba 0006 jsr g(pc)     16 4e5e      unlk a6
//   c 4e41      trap #1       18 4e75      rts
//   e 4e75      rts
constexpr std::uint8_t calls_program[] = {
    0x60, 0x1a, 0,    0,    0,    0x1a, 0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    28,   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0x4e, 0x56,
    0,    0,    0x61, 0,    0,    0x0a, 0x4e, 0xba, 0,    0x06, 0x4e, 0x41, 0x4e, 0x75, 0x4e,
    0x56, 0,    0,    0x4e, 0x90, 0x4e, 0x5e, 0x4e, 0x75, 'f',  0,    0,    0,    0,    0,
    0,    0,    0xa2, 0,    0,    0,    0,    0,    'g',  0,    0,    0,    0,    0,    0,
    0,    0xa2, 0,    0,    0,    0,    0x10, 0,    0,    0,    0};

// Its stack at a bus error in g's jsr (a0): the frame, then g's LINK A6
// frame, f's, and the outermost (its saved A6 0), a text pointer behind no
// call, and the return addresses of a call and a trap.
constexpr std::string_view calls_stack =
    "SP=0000FF00\n"
    "0000FF00: 0006 00A0 0000 4E90 2000 0020 605A\n"
    "0000FF0E: 0000FF16 0020605A 0000FF22 0020604C\n"
    "0000FF1E: 00206048 00000000 00206050 00206052\n";

// The other release: the demo with another version text.
constexpr std::string_view next_version = "ZR22 v1.3\r\n";

std::map<std::string, bytes, std::less<>> base;  // base/ by its path there
std::string work_folder;

bytes read_file(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) broken("cannot read a file of the examples");
  bytes all;
  std::uint8_t chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
    all.insert(all.end(), chunk, chunk + n);
  }
  std::fclose(f);
  return all;
}

void make_folder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) != 0) broken("cannot make a folder of the work folder");
}

// The parent folders of a run file (rel/ for rel/ZK-1.2.ABS).
void make_parents(const std::string& path) {
  for (std::size_t slash = path.find('/'); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string parent = path.substr(0, slash);
    struct stat info {};
    if (stat(parent.c_str(), &info) != 0) make_folder(parent);
  }
}

// The run folder is set back for every input rather than made afresh:
// under the sanitizer, removing and writing every file again took half the
// time of a run. What a run wrote goes, and a run file that is not as it
// was written (changed, replaced, removed), or that this input or the last
// one edits, is written again.
struct stamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  struct timespec modified {
  }, changed{};
};
std::vector<stamp> stamps(std::size(run_files));
std::vector<bool> edited_before(std::size(run_files), true);

stamp stamp_of(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool as_written(const std::string& path, const stamp& written, bool folder = false) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 ||
      (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))) {
    return false;
  }
  const stamp now = stamp_of(info);
  return now.device == written.device && now.inode == written.inode && now.size == written.size &&
         same_time(now.modified, written.modified) && same_time(now.changed, written.changed);
}

// Without a stream: the sanitizer fills each stream's buffer, a page.
stamp write_file(const std::string& path, const bytes& content) {
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) remove_tree(path.c_str());
  make_parents(path);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) broken("cannot write a file of the run folder");
  const auto size = static_cast<ssize_t>(content.size());
  if ((size > 0 && write(fd, content.data(), content.size()) != size) || fstat(fd, &info) != 0 ||
      close(fd) != 0) {
    broken("cannot write a file of the run folder");
  }
  return stamp_of(info);
}

// What path is in the run folder: a run file, a folder of them, or neither.
enum class run_path { none, file, folder };
run_path run_path_of(const std::string& path) {
  for (const run_file& file : run_files) {
    const std::string_view name = file.name;
    if (name == path) return run_path::file;
    if (name.size() > path.size() && name.compare(0, path.size(), path) == 0 &&
        name[path.size()] == '/') {
      return run_path::folder;
    }
  }
  return run_path::none;
}

// The folders of the run files, the run folder itself first ("").
std::vector<std::string> folders_of_run_files() {
  std::vector<std::string> folders = {""};
  for (const run_file& file : run_files) {
    const std::size_t slash = file.name.rfind('/');
    if (slash == std::string_view::npos) continue;
    const std::string folder(file.name.substr(0, slash));
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  }
  return folders;
}
const std::vector<std::string> run_folder_names = folders_of_run_files();
std::vector<stamp> folder_stamps(run_folder_names.size());

// Removes what is neither a run file nor a folder of them from a folder of
// the run folder.
void remove_strays(const std::string& folder) {
  DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> strays;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder.empty() ? std::string(name) : folder + "/" + std::string(name);
    struct stat info {};
    const bool is_folder = lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    const run_path ours = run_path_of(path);
    if (!(ours == run_path::folder && is_folder) && ours != run_path::file) strays.push_back(path);
  }
  closedir(listing);
  for (const std::string& path : strays) {
    if (!remove_tree(path.c_str())) broken("cannot remove what a run wrote");
  }
}

// Packs the named files of folder with brenlo and these options (-s ...).
void pack(const std::string& folder, std::vector<std::string> words) {
  if (chdir(folder.c_str()) != 0) broken("cannot enter a folder of base/");
  words.insert(words.begin(), "brenlo");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  const run_status status = run(static_cast<int>(argv.size()), argv.data());
  if (status != run_status::finished) broken("brenlo cannot pack the examples");
  forget_output();
  if (chdir(work_folder.c_str()) != 0) broken("cannot leave base/");
}

// A copy of an example, at the examples' time.
void copy_example(const char* name, const std::string& to, const bytes* content = nullptr) {
  const std::string path = to + "/" + name;
  write_file(path, content != nullptr ? *content : read_file(std::string(BRENLO_EXAMPLES) + name));
  const struct timespec times[2] = {{examples_time, 0}, {examples_time, 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) broken("cannot set an example's time");
}

std::uint8_t byte_at(std::span<const std::uint8_t> edits, std::size_t at) {
  return at < edits.size() ? edits[at] : 0;
}

constexpr std::size_t largest_chip = 128 * 1024;  // of command_line_table.h's chips

// The whole file as a fault of the chip it was read from makes it read,
// each a cause the diagnosis names (command_line_files.h); else cut at the
// offset.
void fault(bytes& file, unsigned kind, std::uint8_t p, std::uint8_t q, std::size_t offset) {
  const bytes lane = file;
  unsigned lines = 1;  // the chip's address lines
  while ((std::size_t{1} << lines) < lane.size()) ++lines;
  const auto bit = [](std::size_t v, unsigned n) -> std::size_t { return v >> n & 1U; };
  const auto with_bit = [](std::size_t v, unsigned n, std::size_t to) {
    return (v & ~(std::size_t{1} << n)) | to << n;
  };
  const auto lane_at = [&lane](std::size_t k) -> std::uint8_t {
    return k < lane.size() ? lane[k] : 0xFF;
  };
  // q's bit 7 is a level where there is one: the line of q is in its others.
  const unsigned d = p % 8U, e = q % 8U, i = p % lines, j = (q & 0x7FU) % lines;
  const std::size_t level = q >> 7;
  for (std::size_t k = 0; k < file.size(); ++k) {
    const std::size_t b = lane[k];
    std::size_t read = b;
    if (kind == 1) {
      read = b ^ p;
    } else if (kind == 2) {
      read = with_bit(b, d, q & 1U);
    } else if (kind == 3) {
      read = with_bit(with_bit(b, d, bit(b, e)), e, bit(b, d));
    } else if (kind == 4) {
      read = lane_at(with_bit(k, i, q & 1U));
    } else if (kind == 5) {
      read = lane_at(with_bit(with_bit(k, i, bit(k, j)), j, bit(k, i)));
    } else if (kind == 6) {
      const std::size_t both = level != 0 ? bit(k, i) | bit(k, j) : bit(k, i) & bit(k, j);
      read = lane_at(with_bit(with_bit(k, i, both), j, both));
    } else if (kind == 7) {
      if (bit(k, j) == level) read = with_bit(b, d, level);
    } else if (kind == 8) {
      read = 0xFF;
    }
    file[k] = static_cast<std::uint8_t>(read);
  }
  if (kind == 9) {  // a chip read as a part of twice its size
    // No larger than the largest chip of the table: edits over and over
    // would double a file to gigabytes.
    if (lane.size() > largest_chip) return;
    file.resize(std::size_t{1} << lines, 0xFF);
    const bytes once = file;
    file.insert(file.end(), once.begin(), once.end());
  } else if (kind == 10) {  // a programmer's fill behind the lane
    file.insert(file.end(), std::size_t{p} + 1, q);
  } else if (kind == 0 || kind > 10) {
    file.resize(offset);
  }
}

// Applies the edits (command_line_files.h) to the run folder's files.
void apply_edits(std::span<const std::uint8_t> edits, std::vector<bytes>& files,
                 std::vector<bool>& edited) {
  for (std::size_t at = 0; at < edits.size();) {
    edited[edits[at] % files.size()] = true;
    bytes& file = files[edits[at] % files.size()];
    const std::size_t offset =
        (std::size_t{byte_at(edits, at + 1)} << 8 | byte_at(edits, at + 2)) % (file.size() + 1);
    const unsigned what = byte_at(edits, at + 3) >> 6;
    const std::size_t count = byte_at(edits, at + 3) & 63U;
    at += 4;
    const std::size_t given =
        what <= 1 ? std::min(count, edits.size() - std::min(at, edits.size())) : 0;
    const auto from = edits.begin() + static_cast<std::ptrdiff_t>(std::min(at, edits.size()));
    const auto where = file.begin() + static_cast<std::ptrdiff_t>(offset);
    if (what == 0) {
      if (file.size() < offset + given) file.resize(offset + given, 0xFF);
      std::copy(from, from + static_cast<std::ptrdiff_t>(given),
                file.begin() + static_cast<std::ptrdiff_t>(offset));
    } else if (what == 1) {
      file.insert(where, from, from + static_cast<std::ptrdiff_t>(given));
    } else if (what == 2) {
      file.erase(where, where + static_cast<std::ptrdiff_t>(std::min(count, file.size() - offset)));
    } else {
      fault(file, static_cast<unsigned>(count), byte_at(edits, at), byte_at(edits, at + 1), offset);
      at += 2;
    }
    at += given;
  }
}

}  // namespace

void make_base_files() {
  char here[4096];
  if (getcwd(here, sizeof here) == nullptr) broken("no work folder");
  work_folder = here;
  make_folder("base");
  for (const char* folder : {"base/demo", "base/next", "base/flash", "base/logs", "base/calls"}) {
    make_folder(folder);
  }
  const char* demo[] = {"BLANK.BIN", "GREETING.TXT", "VERSION.TXT", "BLINK.APL"};
  const bytes version(next_version.begin(), next_version.end());
  for (const char* name : demo) {
    copy_example(name, "base/demo");
    copy_example(name, "base/next", std::string_view(name) == "VERSION.TXT" ? &version : nullptr);
  }
  copy_example("GREETING.TXT", "base/flash");
  copy_example("BLINK.APL", "base/flash");
  pack("base/demo", {"-s", "BLANK.BIN", "GREETING.TXT", "VERSION.TXT", "BLINK.APL"});
  pack("base/next", {"-s", "BLANK.BIN", "GREETING.TXT", "VERSION.TXT", "BLINK.APL"});
  pack("base/flash", {"-s", "-f", "400000", "GREETING.TXT", "BLINK.APL"});
  write_file("base/logs/crash.txt", bytes(crash_log.begin(), crash_log.end()));
  write_file("base/logs/regs.txt", bytes(register_dump.begin(), register_dump.end()));
  write_file("base/logs/EMPTY.BIN", {});
  write_file("base/logs/stack.txt", bytes(demo_stack.begin(), demo_stack.end()));
  const bytes calls(std::begin(calls_program), std::end(calls_program));
  copy_example("CALLS.APL", "base/calls", &calls);
  pack("base/calls", {"CALLS.APL"});
  write_file("base/calls/stack.txt", bytes(calls_stack.begin(), calls_stack.end()));
  // The test pattern, whose lanes read back are verified against it.
  const char* pattern[] = {"brenlo-info", "--chip", "1K", "--make-pattern", "base/pattern"};
  std::FILE* said = std::tmpfile();
  if (said == nullptr || info::info_main(5, pattern, said, said) != 0) {
    broken("brenlo-info cannot write the test pattern");
  }
  std::fclose(said);
  for (const run_file& file : run_files) {
    const std::string path(file.copy_of);
    base.emplace(path, read_file("base/" + path));
  }
}

std::string fresh_run_folder(std::span<const std::uint8_t> edits) {
  if (chdir(work_folder.c_str()) != 0) broken("cannot enter the work folder");
  struct stat info {};
  if (lstat("run", &info) != 0) make_folder("run");
  if (chdir("run") != 0) broken("cannot enter run/");
  // A folder's times change with every name made or removed in it: only a
  // folder that a run changed is read.
  for (std::size_t i = 0; i < run_folder_names.size(); ++i) {
    if (!as_written(run_folder_names[i].empty() ? "." : run_folder_names[i], folder_stamps[i],
                    true)) {
      remove_strays(run_folder_names[i]);
    }
  }
  std::vector<bytes> files;
  for (const run_file& file : run_files) files.push_back(base.find(file.copy_of)->second);
  std::vector<bool> edited_now(files.size(), false);
  apply_edits(edits, files, edited_now);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name(run_files[i].name);
    if (edited_now[i] || edited_before[i] || !as_written(name, stamps[i])) {
      stamps[i] = write_file(name, files[i]);
    }
  }
  edited_before = edited_now;
  for (std::size_t i = 0; i < run_folder_names.size(); ++i) {
    struct stat folder {};
    if (lstat(run_folder_names[i].empty() ? "." : run_folder_names[i].c_str(), &folder) != 0) {
      broken("a folder of the run folder is missing");
    }
    folder_stamps[i] = stamp_of(folder);
  }
  if (std::freopen("stdin.bin", "rb", stdin) == nullptr) broken("no standard input");
  return work_folder + "/run";
}

std::vector<std::string> changed_run_files() {
  std::vector<std::string> changed;
  for (std::size_t i = 0; i < std::size(run_files); ++i) {
    const std::string name(run_files[i].name);
    if (!as_written(name, stamps[i])) changed.push_back(name);
  }
  return changed;
}

}  // namespace brenlo::fuzz
