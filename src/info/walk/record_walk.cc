#include "walk/record_walk.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "brenlo/bytes.h"
#include "brenlo/program_format.h"
#include "brenlo/record_header.h"

namespace brenlo::info {

namespace {

class walker {
 public:
  // until_fault: the walk ends at the first fault (whether the bytes walk
  // sound is all that is asked).
  walker(std::span<const unsigned char> bytes, unsigned char fill, findings& found,
         bool until_fault = false)
      : bytes_(bytes), fill_(fill), found_(found), until_fault_(until_fault) {}

  walked_records walk() {
    out_.totals.bytes = bytes_.size();
    out_.records = record_list(bytes_);
    // Room for as many records as the bytes could hold, so that a million
    // of them are never copied as the list grows; memory not used is never
    // touched. Where there is no room for so much, the list grows instead.
    try {
      out_.records.reserve(static_cast<std::size_t>(bytes_.size() / record_header_size));
    } catch (const std::bad_alloc&) {
    }
    while (at_ < bytes_.size() && !(until_fault_ && found_.any_fault()) && step()) {
    }
    return std::move(out_);
  }

 private:
  // Takes what lies at at_; false where the walk ends.
  bool step() {
    const unsigned char* header = bytes_.data() + at_;
    const std::uint64_t left = bytes_.size() - at_;
    if (left < record_header_size && !reads_erased(header[0], fill_)) {
      fault(at_, finding_code::header_cut, found_.numbers({left}));
      return false;
    }
    if (left < record_header_size || !has_record_tag(header)) {
      if (reads_erased(header[0], fill_)) return tail();
      return resync(at_, finding_code::no_tag, at_ + 2);
    }
    return take_record();
  }

  // Behind the records: only erased bytes, to the end.
  bool tail() {
    const std::uint64_t from = at_;
    const std::uint64_t erased = erased_prefix(bytes_.data() + from, bytes_.size() - from, fill_);
    out_.totals.erased_tail += erased;
    if (from + erased == bytes_.size()) return false;
    // Before any record (a blank chip beside a programmed one) there is no
    // last record to be behind.
    const finding_code what = out_.totals.records == 0 ? finding_code::not_erased_no_record
                                                       : finding_code::tail_not_erased;
    // A header's size field is never erased: a record behind may begin up
    // to 24 bytes before the first byte that is not, in bytes that read
    // erased.
    const std::uint64_t damage = from + erased;
    const std::uint64_t seek = erased < record_header_size
                                   ? from + 2
                                   : std::max(from + 2, (damage - 24) & ~std::uint64_t{1});
    // A record that begins in the erased bytes (its name and time may read
    // FF) has nothing but erased bytes before it: none of them is damage
    // that is not erased.
    if (const auto next = next_record(seek); next && *next <= damage) {
      return go_on(from, finding_code::erased_gap, {}, *next);
    }
    return resync(damage, what, seek);
  }

  // No record at damage: the walk seeks one from the even offset from on.
  // The fault is said before the record found, as skipped to it.
  bool resync(std::uint64_t damage, finding_code what, std::uint64_t from,
              finding_numbers numbers = {}) {
    if (const auto next = next_record(from)) {
      return go_on(damage, skipped_to_a_record(what), numbers, *next);
    }
    fault(damage, what, numbers);
    return false;
  }

  // The first even offset from from on that holds a record.
  std::optional<std::uint64_t> next_record(std::uint64_t from) const {
    for (std::uint64_t at = from; at + record_header_size <= bytes_.size(); at += 2) {
      if (could_be_header(at)) return at;
    }
    return std::nullopt;
  }

  // The damage at damage is one fault, said before the record at, where
  // the walk goes on.
  bool go_on(std::uint64_t damage, finding_code what, finding_numbers numbers, std::uint64_t at) {
    fault(damage, what, numbers);
    out_.totals.erased_tail = 0;
    resynced_ = true;
    at_ = at;
    return true;
  }

  bool could_be_header(std::uint64_t at) const {
    const unsigned char* header = bytes_.data() + at;
    if (!has_record_tag(header)) return false;
    const std::uint32_t size = decode_record_header(header).size;
    return size <= record_body_limit && at + brenlo::record_length(size) <= bytes_.size();
  }

  bool take_record() {
    record_info record;
    record.offset = at_;
    record.resynced = resynced_;
    resynced_ = false;
    const record_fields fields = decode_record_header(bytes_.data() + at_);
    std::memcpy(record.name, fields.name, sizeof record.name);
    record.time = fields.time;
    record.size = fields.size;
    // A name's trouble is said and the record goes on; a size too large ends
    // it, whatever the name.
    const header_trouble trouble = header_trouble_of(fields);
    if (trouble == header_trouble::name_without_nul) {
      record_fault(record, finding_code::name_without_nul);
    } else if (trouble == header_trouble::empty_name) {
      record_fault(record, finding_code::empty_name);
    }
    if (record.size > record_body_limit) {
      return resync(record.offset, finding_code::size_too_large, record.offset + 2,
                    found_.numbers({record.size}));
    }
    const std::uint64_t body_at = at_ + record_header_size;
    const std::uint64_t body_there = bytes_.size() - body_at;
    if (body_there < even_length(record.size)) {
      fault(record.offset, finding_code::body_cut,
            found_.numbers({std::min<std::uint64_t>(body_there, record.size)}));
      out_.cut = record;
      return false;
    }
    check_program(record, bytes_.data() + body_at);
    out_.records.push_back(record);
    ++out_.totals.records;
    at_ = record.offset + record_length(record);
    out_.totals.image_bytes = at_;
    return true;
  }

  void check_program(record_info& record, const unsigned char* body) {
    switch (kind_of_record(record.name, body, record.size)) {
      case record_kind::file:
        return;
      // A file that begins as a converted program does: said, so that a
      // program damaged where it cannot be told from a file is not passed
      // over.
      case record_kind::file_shorter_than_header:
        found_.warning(record.offset, finding_code::not_a_program_short, out_.records.size());
        return;
      case record_kind::file_data_elsewhere:
        found_.warning(record.offset, finding_code::not_a_program_data, out_.records.size(),
                       found_.numbers({get_be32(body + data_base_offset)}));
        return;
      case record_kind::program:
        break;
    }
    record.is_program = true;
    record.program = decode_converted_header(body);
    const converted_fields& p = record.program;
    // Said from the record's fields when printed. Its data base is 0x800:
    // kind_of_record takes no other for a program.
    if (converted_size(p.lengths) != record.size) record_fault(record, finding_code::program_size);
    const segment_bases expected = device_bases(p.bases.text, p.lengths);
    if (p.bases.bss != expected.bss) record_fault(record, finding_code::bss_base);
    if ((p.bases.text & 1u) != 0) {
      found_.warning(record.offset, finding_code::odd_text_base, out_.records.size());
    }
  }

  void record_fault(record_info& record, finding_code what) {
    record.faulty = true;
    fault(record.offset, what);
  }
  // Before the record the walk takes next.
  void fault(std::uint64_t offset, finding_code what, finding_numbers numbers = {}) {
    found_.fault(offset, what, out_.records.size(), numbers);
  }

  std::span<const unsigned char> bytes_;
  unsigned char fill_;
  findings& found_;
  bool until_fault_;
  walked_records out_;
  std::uint64_t at_ = 0;
  bool resynced_ = false;  // the next record is found behind damage
};

}  // namespace

walked_records walk_records(std::span<const unsigned char> bytes, unsigned char fill,
                            findings& found) {
  return walker(bytes, fill, found).walk();
}

bool walks_sound(std::span<const unsigned char> bytes, unsigned char fill) {
  findings found;
  const walked_records walked = walker(bytes, fill, found, true).walk();
  return !walked.records.empty() && !found.any_fault();
}

void check_some_record(const walk_totals& totals, findings& found) {
  if (totals.records == 0 && totals.bytes == totals.erased_tail) {
    found.fault(0, finding_code::no_records);
  }
}

}  // namespace brenlo::info
