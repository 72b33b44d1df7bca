#include "walk/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

#include "platform/file_kind.h"
#include "platform/standard_streams.h"
#include "walk/byte_sums.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

input_sums sums_of(std::span<const unsigned char> bytes) {
  input_sums sums;
  sums.sum16 = static_cast<std::uint16_t>(byte_sum(bytes));
  sums.crc32 = crc32_of(bytes);
  sums.bytes = bytes.size();
  return sums;
}

std::shared_ptr<input_bytes> input_set::read_before(const file_identity& identity) const {
  for (const read_file& file : read_) {
    if (same_file(file.identity, identity)) return file.bytes;
  }
  return nullptr;
}

void input_set::add(const file_identity& identity, std::shared_ptr<input_bytes> bytes) {
  read_.push_back({identity, std::move(bytes), {}});
}

std::shared_ptr<const input_set::text_read> input_set::text_before(const file_identity& identity,
                                                                   text_origin origin) const {
  for (const read_file& file : read_) {
    if (same_file(file.identity, identity)) return file.texts[static_cast<int>(origin)];
  }
  return nullptr;
}

void input_set::add_text(const file_identity& identity, text_origin origin,
                         std::shared_ptr<const text_read> text) {
  for (read_file& file : read_) {
    if (same_file(file.identity, identity)) file.texts[static_cast<int>(origin)] = std::move(text);
  }
}

std::optional<std::array<std::string, 2>> stream_given_twice(
    const std::vector<std::string>& paths) {
  struct given {
    const std::string* path;
    file_identity identity;
  };
  std::vector<given> streams;
  for (const std::string& path : paths) {
    const bool standard_input = path == standard_input_path;
    if (!standard_input && kind_of(path.c_str()) != path_kind::other) continue;
    const file_identity identity =
        standard_input ? identify_stream(stdin) : identify_path(path.c_str());
    for (const given& before : streams) {
      // Standard input is one stream, whatever it could be told to be.
      if (same_file(before.identity, identity) || (standard_input && *before.path == path)) {
        return std::array<std::string, 2>{*before.path, path};
      }
    }
    streams.push_back({&path, identity});
  }
  return std::nullopt;
}

namespace {

// Whether a stream's first byte is that of a text of records; the byte is
// put back.
bool begins_like_text(std::FILE* file) {
  const int c = std::fgetc(file);
  if (c == EOF) return false;
  std::ungetc(c, file);
  return c == ':' || c == 'S';
}

}  // namespace

input_file::input_file(std::string path) : path_(std::move(path)) {}

input_file::input_file(std::string name, std::vector<std::unique_ptr<input_file>> reads)
    : path_(std::move(name)), reads_(std::move(reads)) {
  votes_.reads = reads_.size();
}

input_file::~input_file() = default;

// The bytes of a file at its size, or of a stream to its end (or to the
// limit): read in one go, each into memory of its own; identity, that of
// the file read.
bool input_file::read_whole(input_bytes& bytes, file_identity& identity) {
  const bool standard_input = path_ == standard_input_path && !only_a_file_;
  stream_ = !only_a_file_ && (standard_input || kind_of(path_.c_str()) == path_kind::other);
  if (limit_only_a_stream_ && !stream_) limit_ = ~std::uint64_t{0};
  errno = 0;
  std::FILE* file = nullptr;
  if (standard_input) {
    file = stdin;
    read_as_bytes(file);
  } else if (only_a_file_) {
    path_kind kind = path_kind::missing;
    file = open_regular_file(path_.c_str(), kind);
    not_a_file_ = kind == path_kind::other;
  } else {
    file = std::fopen(path_.c_str(), "rb");
  }
  if (file == nullptr) {
    error_ = errno;
    return false;
  }
  identity = identify_stream(file);
  // A text on a stream is read to the input limit, not to the chips': the
  // chips take the bytes it gives.
  if (stream_ && text_ && begins_like_text(file)) limit_ = ~std::uint64_t{0};
  // As far as the limit given, and one byte past the input limit to tell
  // an input that is larger.
  const std::uint64_t most = std::min(limit_, input_limit + 1);
  std::uint64_t size = 0;  // a file's, where it can be told
  bool sized = false;
  if (!stream_) {
    // A size that cannot be told is a file that cannot be read: the run
    // would answer from a guess of it.
    std::error_code error;
    size = std::filesystem::file_size(path_, error);
    if (error && kind_of(path_.c_str()) == path_kind::file) {
      if (file != stdin) std::fclose(file);
      error_ = error.category() == std::generic_category() ? error.value() : EIO;
      return false;
    }
    sized = !error;
  }
  bool read = true;
  try {
    if (sized && std::min(size, most) > input_limit) {
      past_limit_ = true;
      read = false;
    } else {
      // A file at its size; a stream (or a file that has grown since its
      // size was told) in blocks that double, to its end or to the limit.
      bytes.resize(sized ? static_cast<std::size_t>(std::min(size, most)) : 0);
      std::size_t got = 0;
      bool more = true;
      while (more) {
        if (got == bytes.size()) {
          if (got >= most) break;
          if (sized && got == size) {
            // Grown? A byte more tells, without room for a second copy.
            const int c = std::fgetc(file);
            if (c == EOF) break;
            bytes.push_back(static_cast<unsigned char>(c));
            ++got;
            sized = false;
            continue;
          }
          bytes.resize(static_cast<std::size_t>(
              std::min<std::uint64_t>(most, got + std::max<std::uint64_t>(got, read_block_size))));
        }
        errno = 0;
        const std::size_t n = std::fread(bytes.data() + got, 1, bytes.size() - got, file);
        got += n;
        more = n > 0;
      }
      if (std::ferror(file) != 0) {
        error_ = errno != 0 ? errno : EIO;
        read = false;
      }
      bytes.resize(got);
      if (got > input_limit) {
        past_limit_ = true;
        read = false;
      }
    }
  } catch (const std::bad_alloc&) {
    past_limit_ = true;
    read = false;
  }
  if (file != stdin) std::fclose(file);
  return read;
}

bool input_file::open(input_set* inputs) {
  if (opened_) return !failed_;
  opened_ = true;
  if (!reads_.empty()) {
    for (const auto& r : reads_) {
      r->limit_to(limit_, limit_only_a_stream_);
      r->text_ = text_;
      if (!r->open(inputs)) {
        failed_ = true;
        error_ = r->error_;
        past_limit_ = r->past_limit_;
        return false;
      }
      stream_ = stream_ || r->stream();
    }
    if (!vote()) {
      failed_ = true;
      past_limit_ = true;
      return false;
    }
    std::vector<const text_facts*> texts;
    for (const auto& r : reads_) texts.push_back(&r->text());
    text_facts_ = reads_as_one(texts);
    return true;
  }
  // Standard input is never taken for a file read before: what is left
  // of it is read from where it stands. A file read only in part takes a
  // whole read of it (it holds what the part does), but is not taken for
  // one.
  const bool shared = inputs != nullptr && (path_ != standard_input_path || only_a_file_);
  const bool whole = limit_only_a_stream_ || limit_ == ~std::uint64_t{0};
  if (shared) {
    const file_identity identity = identify_path(path_.c_str());
    if (identity.regular) {
      if (auto bytes = inputs->read_before(identity)) {
        contents_.bytes = std::move(bytes);
        return take_text(inputs, identity, true);
      }
    }
  }
  file_identity identity;
  failed_ = !read_whole(*contents_.bytes, identity);
  if (failed_) return false;
  const bool kept = shared && whole && identity.regular;
  if (kept) inputs->add(identity, contents_.bytes);
  return take_text(inputs, identity, kept);
}

bool input_file::take_text(input_set* inputs, const file_identity& identity, bool shared) {
  if (!text_) return true;
  const text_origin origin = text_->origin;
  if (shared) {
    if (auto before = inputs->text_before(identity, origin)) {
      contents_.bytes = before->bytes;
      text_facts_ = before->facts;
      return true;
    }
  }
  const input_format format = format_of(*contents_.bytes, looked_);
  if (format == input_format::binary) return true;
  text_facts_.format = format;
  hex_reader reader;
  auto given = std::make_shared<input_bytes>();
  bool read = reader.read(*contents_.bytes, format, origin, input_limit);
  if (read) {
    try {
      given->resize(static_cast<std::size_t>(reader.size()));
    } catch (const std::bad_alloc&) {
      failed_ = past_limit_ = true;
      return false;
    }
    read = reader.put_bytes(*given, text_->fill);
  }
  if (!read) {
    failed_ = true;
    bad_text_ = reader.fault();
    return false;
  }
  text_facts_ = reader.facts();
  contents_.bytes = std::move(given);
  if (shared) {
    inputs->add_text(identity, origin,
                     std::make_shared<const input_set::text_read>(
                         input_set::text_read{contents_.bytes, text_facts_}));
  }
  return true;
}

// Each bit as most reads have it; a byte where they disagree is unstable,
// a bit where as many reads have 0 as have 1 ties. The reads of one chip
// are as long as each other; a byte that only some of them hold is voted
// on by those, and a read shorter than the longest is noted.
bool input_file::vote() {
  try {
    vote_bytes();
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void input_file::vote_bytes() {
  contents& voted = contents_;
  std::size_t most = 0, fewest = ~std::size_t{0};
  for (const auto& r : reads_) {
    most = std::max(most, r->bytes().size());
    fewest = std::min(fewest, r->bytes().size());
  }
  votes_.longest = most;
  for (const auto& r : reads_) {
    if (r->bytes().size() < most) votes_.short_reads.push_back({r->path(), r->bytes().size()});
  }
  const std::vector<const input_bytes*> reads = read_bytes();
  // Reads that agree throughout (the common case) are voted as their first
  // read's bytes, not copied; the votes get bytes of their own at the first
  // block where the reads differ, with the blocks before it. Only the
  // blocks where they differ are voted on byte by byte.
  bool own = false;
  constexpr std::size_t block = 4096;
  for (std::size_t from = 0; from < most; from += block) {
    const std::size_t to = std::min(most, from + block);
    bool agree = to <= fewest;
    for (std::size_t i = 1; i < reads.size() && agree; ++i) {
      agree = std::memcmp(reads[0]->data() + from, reads[i]->data() + from, to - from) == 0;
    }
    if (agree) {
      if (own) std::memcpy(voted.bytes->data() + from, reads[0]->data() + from, to - from);
      continue;
    }
    if (!own) {
      // Every block before this one agreed, so the first read holds them
      // (none where this is the first: the first read may be empty).
      auto bytes = std::make_shared<input_bytes>(most);
      if (from > 0) std::memcpy(bytes->data(), reads[0]->data(), from);
      voted.bytes = std::move(bytes);
      own = true;
    }
    for (std::size_t at = from; at < to; ++at) vote_byte(reads, at, voted);
  }
  if (!own) voted.bytes = reads_.front()->contents_.bytes;
}

// Marks for bytes bytes, all 0.
input_file::byte_marks input_file::cleared_marks(std::size_t bytes) {
  byte_marks marks(static_cast<unsigned char*>(std::calloc(bytes, 1)));
  if (!marks) throw std::bad_alloc();
  return marks;
}

// One byte voted on: each bit as most reads that hold the byte have it.
void input_file::vote_byte(const std::vector<const input_bytes*>& reads, std::size_t at,
                           contents& voted) {
  const std::size_t most = voted.bytes->size();
  std::size_t ones[8] = {};
  std::size_t voters = 0;
  unsigned any = 0, all = 0xFF, first = 0;
  for (const input_bytes* b : reads) {
    if (b->size() <= at) continue;
    const unsigned v = (*b)[at];
    if (voters++ == 0) first = v;
    any |= v;
    all &= v;
    for (unsigned bit = 0; bit < 8; ++bit) ones[bit] += (v >> bit) & 1u;
  }
  unsigned value = 0, tied = 0;
  for (unsigned bit = 0; bit < 8; ++bit) {
    if (2 * ones[bit] > voters) value |= 1u << bit;
    if (2 * ones[bit] == voters) tied |= 1u << bit;
  }
  // A tied bit reads as the first read's that holds the byte.
  value |= first & tied;
  (*voted.bytes)[at] = static_cast<unsigned char>(value);
  const unsigned disagree = any & ~all;
  // The marks by byte are made only once a byte needs them: reads that
  // agree throughout need none.
  if (disagree != 0) {
    if (votes_.unstable_bytes++ == 0) votes_.unstable_first = at;
    votes_.unstable_bits |= disagree;
    if (!voted.unstable) voted.unstable = cleared_marks(most);
    voted.unstable[at] = static_cast<unsigned char>(disagree);
  }
  if (tied != 0) {
    if (votes_.tied_bytes++ == 0) votes_.tied_first = at;
    if (!voted.ties) voted.ties = cleared_marks(most);
    voted.ties[at] = static_cast<unsigned char>(tied);
  }
}

trouble input_file::unread() const {
  // A read's text that does not parse is said by the read's own path.
  for (const auto& r : reads_) {
    if (r->bad_text_) return r->unread();
  }
  if (bad_text_) {
    trouble bad(trouble_kind::bad_text, path_, bad_text_->what, format_name(text_facts_.format));
    bad.line = static_cast<unsigned long>(bad_text_->line);
    return bad;
  }
  return trouble(trouble_kind::cannot_read, path_, reason());
}

std::vector<const input_bytes*> input_file::read_bytes() const {
  std::vector<const input_bytes*> each;
  for (const auto& r : reads_) each.push_back(&r->bytes());
  return each;
}

void input_file::take_combined(input_bytes combined) {
  contents_.bytes = std::make_shared<input_bytes>(std::move(combined));
  contents_.ties.reset();
  votes_.tied_bytes = 0;
  votes_.tied_first = 0;
}

std::string input_file::reason() const {
  if (past_limit_) return info_msg::input_too_large;
  return error_ != 0 ? std::strerror(error_) : info_msg::reason_unknown;
}

}  // namespace brenlo::info
