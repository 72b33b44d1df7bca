#include "walk/record_walk.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "brenlo/bytes.h"
#include "brenlo/program_format.h"
#include "brenlo/record_header.h"
#include "walk/fill_in.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

namespace {

class walker {
 public:
  walker(std::span<const unsigned char> bytes, unsigned char fill, findings& found)
      : bytes_(bytes), fill_(fill), found_(found) {}

  walked_records walk() {
    out_.totals.bytes = bytes_.size();
    // Room for as many records as the bytes could hold, so that a million
    // of them are never copied as the list grows; memory not used is never
    // touched. Where there is no room for so much, the list grows instead.
    try {
      out_.records.reserve(static_cast<std::size_t>(bytes_.size() / record_header_size));
    } catch (const std::bad_alloc&) {
    }
    while (at_ < bytes_.size() && step()) {
    }
    return std::move(out_);
  }

 private:
  // Takes what lies at at_; false where the walk ends.
  bool step() {
    const unsigned char* header = bytes_.data() + at_;
    const std::uint64_t left = bytes_.size() - at_;
    if (left < record_header_size && !reads_erased(header[0], fill_)) {
      fault(at_, fill_in(info_msg::header_cut, number(left), number(record_header_size)));
      return false;
    }
    if (left < record_header_size || !has_record_tag(header)) {
      if (reads_erased(header[0], fill_)) return tail();
      return resync(at_, info_msg::no_tag, at_ + 2);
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
    const char* what =
        out_.totals.records == 0 ? info_msg::not_erased_no_record : info_msg::tail_not_erased;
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
      return go_on(from, info_msg::erased_gap, *next);
    }
    return resync(damage, what, seek);
  }

  // No record at damage: the walk seeks one from the even offset from on.
  bool resync(std::uint64_t damage, const std::string& what, std::uint64_t from) {
    if (const auto next = next_record(from)) return go_on(damage, what, *next);
    fault(damage, what);
    return false;
  }

  // The first even offset from from on that holds a record.
  std::optional<std::uint64_t> next_record(std::uint64_t from) const {
    for (std::uint64_t at = from; at + record_header_size <= bytes_.size(); at += 2) {
      if (could_be_header(at)) return at;
    }
    return std::nullopt;
  }

  // The damage at damage is one fault; the walk goes on at the record at.
  bool go_on(std::uint64_t damage, const std::string& what, std::uint64_t at) {
    fault(damage, fill_in(info_msg::damage_skipped, what.c_str(), number(at), number(at - damage)));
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
      record_fault(record, fill_in(info_msg::name_without_nul, number(record_name_size)));
    } else if (trouble == header_trouble::empty_name) {
      record_fault(record, info_msg::empty_name);
    }
    if (record.size > record_body_limit) {
      return resync(
          record.offset,
          fill_in(info_msg::size_too_large, number(record.size), number(record_body_limit)),
          record.offset + 2);
    }
    const std::uint64_t body_at = at_ + record_header_size;
    const std::uint64_t body_there = bytes_.size() - body_at;
    if (body_there < even_length(record.size)) {
      fault(record.offset,
            fill_in(info_msg::body_cut, number(std::min<std::uint64_t>(body_there, record.size)),
                    counted(info_msg::n_bytes, record.size).c_str()));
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
      case record_kind::file_shorter_than_header:
        return not_a_program(record,
                             fill_in(info_msg::not_a_program_short, number(converted_header_size)));
      case record_kind::file_data_elsewhere:
        return not_a_program(
            record, fill_in(info_msg::not_a_program_data, number(get_be32(body + data_base_offset)),
                            number(device_data_base)));
      case record_kind::program:
        break;
    }
    record.is_program = true;
    record.program = decode_converted_header(body);
    const converted_fields& p = record.program;
    if (converted_size(p.lengths) != record.size) {
      record_fault(record,
                   fill_in(info_msg::program_size, number(converted_header_size),
                           number(p.lengths.text), number(p.lengths.data), number(record.size)));
    }
    // Its data base is 0x800: kind_of_record takes no other for a program.
    const segment_bases expected = device_bases(p.bases.text, p.lengths);
    if (p.bases.bss != expected.bss) {
      record_fault(record,
                   fill_in(info_msg::bss_base, number(p.bases.bss), number(device_data_base),
                           counted(info_msg::n_bytes, p.lengths.data).c_str()));
    }
    if ((p.bases.text & 1u) != 0) {
      found_.warning(record.offset, fill_in(info_msg::odd_text_base, number(p.bases.text)),
                     out_.records.size());
    }
  }

  // A file that begins as a converted program does: said, so that a
  // program damaged where it cannot be told from a file is not passed over.
  void not_a_program(const record_info& record, const std::string& why) {
    found_.warning(record.offset, fill_in(info_msg::not_a_program, why.c_str()),
                   out_.records.size());
  }

  void record_fault(record_info& record, const std::string& what) {
    record.faulty = true;
    fault(record.offset, what);
  }
  // Before the record the walk takes next.
  void fault(std::uint64_t offset, const std::string& what) {
    found_.fault(offset, what, out_.records.size());
  }

  std::span<const unsigned char> bytes_;
  unsigned char fill_;
  findings& found_;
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
  const walked_records walked = walk_records(bytes, fill, found);
  return !walked.records.empty() && !found.any_fault();
}

void check_some_record(const walk_totals& totals, findings& found) {
  if (totals.records == 0 && totals.bytes == totals.erased_tail) {
    found.fault(0, info_msg::no_records);
  }
}

}  // namespace brenlo::info
