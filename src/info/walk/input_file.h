#pragma once
// An input of brenlo-info, read whole when it is opened (a regular file at
// its size, a stream to its end). "-" is standard input, read as bytes.
// Nothing is read twice.
//
// Every input is held to input_limit bytes: past it (or where memory for it
// cannot be had) it cannot be read, and says so. With limit_to a stream is
// read only so far (one byte past the chips, --chip), the rest left unread.
//
// Several reads of one chip make one input: their bytes are voted on bit by
// bit. A byte whose reads disagree is unstable; with an even number of reads
// a bit may tie, and a tie is told apart (its bit reads as the first read's,
// and ties() marks it), since it proves neither value. A read shorter than
// the longest is noted: it proves nothing of the bytes behind its end.
//
// The inputs of one run are read once each, however often and under
// whatever spelling a file is given: opened through one input_set, a
// regular file given again takes the bytes read the first time. A stream
// (standard input, a FIFO, a device) cannot give its bytes twice: a run
// refuses it given twice (stream_given_twice) before it opens anything.
//
// An image or a lane may be a text of Intel HEX or S-records, told by its
// bytes (walk/hex_reader.h), and is then held as the bytes it gives; the
// text stays with the run's inputs, for a reader of the file's own bytes.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_kind.h"
#include "platform/large_memory.h"
#include "walk/hex_reader.h"
#include "walk/trouble.h"

namespace brenlo::info {

// What the reads of one chip disagree on, at lane offsets.
struct read_votes {
  std::size_t reads = 1;
  std::uint64_t unstable_bytes = 0;
  std::uint64_t unstable_first = 0;  // of the first unstable byte
  unsigned unstable_bits = 0;        // every bit that disagrees somewhere
  std::uint64_t tied_bytes = 0;      // bytes with a bit that ties
  std::uint64_t tied_first = 0;
  // The reads shorter than the longest one, in the order given.
  struct short_read {
    std::string path;
    std::uint64_t bytes = 0;
  };
  std::vector<short_read> short_reads;
  std::uint64_t longest = 0;  // the bytes of the longest read
};

struct input_sums {
  std::uint64_t bytes = 0;
  std::uint16_t sum16 = 0;
  std::uint32_t crc32 = 0;
};

inline constexpr char standard_input_path[] = "-";

// The block a stream is read in, at first.
inline constexpr std::size_t read_block_size = 65536;

// The most bytes of one input: sixteen times the device's 16 MiB of
// address space, and what a 32-bit build holds with room to spare.
inline constexpr std::uint64_t input_limit = std::uint64_t{256} << 20;

// An input's bytes, in large pages where there are.
using input_bytes = std::vector<unsigned char, large_allocator<unsigned char>>;

class input_file;

// The regular files one run has read, by identity: a file given again is
// not read again.
class input_set {
 public:
  // The bytes of a regular file read before, by its identity; null where
  // it was not.
  std::shared_ptr<input_bytes> read_before(const file_identity& identity) const;
  void add(const file_identity& identity, std::shared_ptr<input_bytes> bytes);

  // A file's text read before as the bytes it gives from origin (one run
  // reads every text with one fill); null where it was not.
  struct text_read {
    std::shared_ptr<input_bytes> bytes;
    text_facts facts;
  };
  std::shared_ptr<const text_read> text_before(const file_identity& identity,
                                               text_origin origin) const;
  void add_text(const file_identity& identity, text_origin origin,
                std::shared_ptr<const text_read> text);

 private:
  struct read_file {
    file_identity identity;
    std::shared_ptr<input_bytes> bytes;
    std::shared_ptr<const text_read> texts[2];  // by origin
  };
  std::vector<read_file> read_;
};

// Of paths, the first two that name one stream (standard input, a FIFO, a
// device), however each is spelled: its bytes can be read only once. A
// folder is no stream; a path that names nothing is left to its open.
std::optional<std::array<std::string, 2>> stream_given_twice(const std::vector<std::string>& paths);

class input_file {
 public:
  explicit input_file(std::string path);
  // The reads of one chip, voted on; named name.
  input_file(std::string name, std::vector<std::unique_ptr<input_file>> reads);
  ~input_file();
  input_file(const input_file&) = delete;
  input_file& operator=(const input_file&) = delete;

  // Reads no more than bytes of the input (--chip: one byte more than the
  // chips hold tells an input that is too large), so that an endless
  // stream ends. Before open; with only_a_stream, only where the input is
  // read from a stream (standard input, a FIFO, a device), since a file's
  // size is known.
  void limit_to(std::uint64_t bytes, bool only_a_stream = false) {
    limit_ = bytes;
    limit_only_a_stream_ = only_a_stream;
  }
  // Reads a text of Intel HEX or S-records as the bytes it gives from
  // origin, each address no record gives as fill; any other input as its
  // bytes. Before open.
  void read_text(text_origin origin, unsigned char fill) { text_ = text_request{origin, fill}; }
  // Opens only a regular file: a FIFO, a device or a socket is never
  // opened, and cannot be read (not_a_file()); "-" is a file of that name.
  // For a file the run compares with, not an input it must read. Before
  // open.
  void only_a_file() { only_a_file_ = true; }
  bool not_a_file() const { return not_a_file_; }
  // Reads the input whole; false when it cannot be (reason() says why).
  // With inputs: a regular file read before through them is not read
  // again, and one read now (whole) is added to them.
  bool open(input_set* inputs = nullptr);
  // Every byte, once open (several reads: as voted on).
  const input_bytes& bytes() const { return *contents_.bytes; }
  // Several reads: what they disagree on, and for each byte its bits that
  // tie (none where ties() is null).
  const read_votes& votes() const { return votes_; }
  const unsigned char* ties() const { return contents_.ties.get(); }
  // Several reads: the bits that disagree, byte by byte; null where they
  // agree throughout.
  const unsigned char* unstable() const { return contents_.unstable.get(); }
  // The same marks, one for each byte of the longest read; none where the
  // reads agree throughout.
  std::span<const unsigned char> unstable_marks() const {
    return {unstable(), unstable() != nullptr ? static_cast<std::size_t>(votes_.longest) : 0};
  }
  // Several reads: each one's bytes, in the order given; none for one read.
  std::vector<const input_bytes*> read_bytes() const;
  // Several reads: bytes combined from them otherwise than by the vote (as
  // long as the longest read), taken for theirs: no bit ties then.
  void take_combined(input_bytes combined);
  // It could not be read: opened, or held (or its text does not parse).
  bool failed() const { return failed_; }
  // Why, in the system's words (or the limit's).
  std::string reason() const;
  // Why it could not be read: the system's reason, or the line of its text
  // that does not parse.
  trouble unread() const;
  // What its text said; format binary for an input read as its bytes.
  const text_facts& text() const { return text_facts_; }
  // Read as binary though it began like a text: where it stops being one.
  const std::optional<binary_look>& read_as_binary() const { return looked_; }
  // Several reads of a chip: each of them; none for one input.
  const std::vector<std::unique_ptr<input_file>>& reads() const { return reads_; }
  const std::string& path() const { return path_; }
  // Read from a stream, not from a file of a known size; set by open.
  bool stream() const { return stream_; }

 private:
  // Marks of a lane's bytes, all 0 but where a byte is marked: calloc's
  // memory, whose pages the system clears only as they are first touched,
  // so that a few marks cost a few pages (clearing marks for a whole 8 MiB
  // lane cost more than voting on it).
  struct free_marks {
    void operator()(unsigned char* marks) const { std::free(marks); }
  };
  using byte_marks = std::unique_ptr<unsigned char[], free_marks>;
  // What was read: the bytes (voted on, for several reads; shared with
  // every input of the same file, and with the first of several reads
  // that agree throughout), and for several reads the bits that tie and
  // those that disagree, byte by byte (null where none do).
  struct contents {
    std::shared_ptr<input_bytes> bytes = std::make_shared<input_bytes>();
    byte_marks ties, unstable;
  };
  struct text_request {
    text_origin origin = text_origin::lowest;
    unsigned char fill = 0xFF;
  };
  bool read_whole(input_bytes& bytes, file_identity& identity);
  // The text the bytes read hold, as the bytes it gives; false where it
  // does not parse. shared: through inputs, by identity.
  bool take_text(input_set* inputs, const file_identity& identity, bool shared);
  static byte_marks cleared_marks(std::size_t bytes);
  // The reads voted on into contents_; false where memory for it cannot be
  // had.
  bool vote();
  void vote_bytes();
  void vote_byte(const std::vector<const input_bytes*>& reads, std::size_t at, contents& voted);

  std::string path_;
  bool failed_ = false;
  int error_ = 0;            // errno of the failure
  bool past_limit_ = false;  // larger than input_limit
  bool stream_ = false;
  std::uint64_t limit_ = ~std::uint64_t{0};
  bool limit_only_a_stream_ = false;
  bool only_a_file_ = false;
  bool not_a_file_ = false;
  bool opened_ = false;
  contents contents_;
  std::vector<std::unique_ptr<input_file>> reads_;
  read_votes votes_;
  std::optional<text_request> text_;
  text_facts text_facts_;
  std::optional<binary_look> looked_;
  std::optional<text_fault> bad_text_;
};

// What an EPROM programmer shows of an input's bytes.
input_sums sums_of(std::span<const unsigned char> bytes);

}  // namespace brenlo::info
