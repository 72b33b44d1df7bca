#pragma once
// --where: which record, program and symbol an address of the device falls
// in. A converted program's text lies in the image (behind its record
// header and 36-byte program header); its data runs at 800 and its bss
// behind that, the same for every program, so a data address may lie in
// several programs. The symbols come from the listings brenlo wrote
// (symbol_table.h).
//
//   record at A:  A .. A+31       record header
//                 A+32 .. A+67    program header (a converted program)
//                 A+68 ..         text (T bytes), then the stored data (D
//                                 bytes, copied to 800 when the program runs)
//                 A+32 ..         body (a plain file), then a pad byte when odd

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "info/record_walk.h"
#include "info/symbol_table.h"

namespace brenlo::info {

enum class place_part { header, program_header, text, data, bss, stored_data, body, pad };

struct found_symbol {
  std::string name;
  symbol_section section = symbol_section::text;
  std::uint32_t value = 0;
  std::uint32_t offset = 0;  // of the address behind the symbol's value
};

struct place {
  std::string record;
  place_part part = place_part::body;
  std::uint64_t offset = 0;                   // into that part
  std::optional<std::uint64_t> image_offset;  // where the byte is stored, if it is
  std::optional<found_symbol> symbol;
  bool symbols_missing = false;  // a program part whose listing was not found
  std::uint32_t copied_to = 0;   // stored data: the address it runs at
};

struct constant_hit {
  std::string name, program;
};

struct where_answer {
  std::uint32_t address = 0;
  bool low_24_bits = false;  // the places are those of the address's low 24 bits
  std::vector<place> places;
  std::vector<constant_hit> constants;
};

// A converted program of the image with its symbols, where they were found.
struct program_symbols {
  std::size_t record = 0;  // its index among the records
  std::optional<symbol_table> table;
};

class address_lookup {
 public:
  // Looks up each of the addresses; find takes no others.
  address_lookup(const std::vector<record_info>& records, std::uint32_t start,
                 std::vector<program_symbols> programs,
                 const std::vector<std::uint32_t>& addresses);

  where_answer find(std::uint32_t address) const;

 private:
  void find_places(std::uint32_t address, where_answer& answer) const;
  // The index of the record whose bytes hold the address; the record count
  // when none does.
  std::size_t record_holding(std::uint64_t address) const;
  void add_image_place(std::uint32_t address, std::size_t record, where_answer& answer) const;
  void add_run_places(std::uint32_t address, std::size_t record, where_answer& answer) const;
  place* add(where_answer& answer, std::size_t record, place_part part, std::uint64_t offset,
             std::optional<std::uint64_t> stored) const;

  const std::vector<record_info>& records_;
  std::uint32_t start_;
  std::vector<program_symbols> programs_;
  std::vector<const symbol_table*> tables_;   // by record; none for a file or a missing listing
  std::vector<std::size_t> program_records_;  // the converted programs' indexes, in order
  std::uint64_t run_limit_ = 0;               // the end of the highest data or bss
  // The constants equal to each address asked for (and to its low 24
  // bits), in record order: the addresses sorted, each one's hits.
  struct constant {
    std::size_t record;
    const symbol* entry;
  };
  std::vector<std::uint32_t> asked_;
  std::vector<std::vector<constant>> constants_;
};

// A listing file named on the command line, read before the image.
struct given_listing {
  std::string path;
  symbol_table table;
};

struct symbols_trouble {
  std::string path;
  listing_trouble trouble;
};

// Reads each converted program's listing while the walk goes on, on a
// thread of its own: the listing among the files given, or in the folders
// given, or beside the image, found in any case. The walk hands it each
// record as it ends (it counts them as record_index does); nothing is read
// after a listing that is not brenlo's. Where no thread can be started,
// each listing is read as its record ends.
class listing_reader : public walk_listener {
 public:
  listing_reader(const std::vector<given_listing>& given, const std::vector<std::string>& folders);
  listing_reader(const listing_reader&) = delete;
  listing_reader& operator=(const listing_reader&) = delete;
  ~listing_reader() override;

  void record_ended(const record_info& record) override;

  // Waits for the last listing. The programs in record order, each with its
  // symbols where they were found, up to the first listing that is not
  // brenlo's: that one's path and why.
  std::optional<symbols_trouble> finish(std::vector<program_symbols>& programs);

 private:
  struct job {
    std::size_t record = 0;
    std::string name;
  };
  void read(const job& j);
  void work();
  void stop();

  const std::vector<given_listing>& given_;
  const std::vector<std::string>& folders_;
  std::size_t records_seen_ = 0;
  // Only the worker touches these until it has been joined.
  std::vector<program_symbols> programs_;
  std::optional<symbols_trouble> trouble_;
  std::string buffer_;
  // The jobs not yet taken, under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<job> jobs_;
  bool done_ = false;
  std::thread worker_;
};

}  // namespace brenlo::info
