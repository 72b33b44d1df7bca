#include "walk/record_walk.h"

#include <algorithm>
#include <cstring>

#include "brenlo/bytes.h"
#include "walk/erased.h"
#include "walk/fill_in.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

void record_walk::feed(const unsigned char* bytes, std::size_t count) {
  if (count > 0) listener_.image_bytes(totals_.bytes, bytes, count);
  while (count > 0) {
    switch (state_) {
      case state::header: {
        const std::size_t take = std::min(count, record_header_size - header_got_);
        std::memcpy(header_ + header_got_, bytes, take);
        header_got_ += take;
        totals_.bytes += take;
        bytes += take;
        count -= take;
        if (header_got_ == record_header_size) begin_record();
        break;
      }
      case state::body: {
        const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(count, body_left_));
        if (body_got_ < converted_header_size) {
          const auto at = static_cast<std::size_t>(body_got_);
          const std::size_t keep = std::min(take, converted_header_size - at);
          std::memcpy(program_header_ + at, bytes, keep);
        }
        if (body_got_ < record_.size) {
          const auto in_body =
              static_cast<std::size_t>(std::min<std::uint64_t>(take, record_.size - body_got_));
          listener_.record_body(record_, bytes, in_body);
        }
        body_got_ += take;
        body_left_ -= take;
        totals_.bytes += take;
        bytes += take;
        count -= take;
        if (body_left_ == 0) end_record();
        break;
      }
      case state::tail: {
        const std::size_t erased = erased_prefix(bytes, count, fill_);
        totals_.erased_tail += erased;
        totals_.bytes += erased;
        bytes += erased;
        count -= erased;
        if (count > 0) {
          // A header's size field is never erased: a record behind may begin
          // up to 24 bytes before this one, in bytes that read erased.
          const std::uint64_t at = totals_.bytes;
          const std::uint64_t from =
              std::max(tail_at_ + 2, (at - std::min<std::uint64_t>(at, 24)) & ~std::uint64_t{1});
          const std::vector<unsigned char> before(static_cast<std::size_t>(at - from), erased_byte);
          begin_resync(at, tail_fault(), from, before.data(), before.size());
        }
        break;
      }
      case state::resync: {
        const std::size_t take = seek_record(bytes, count);
        totals_.bytes += take;
        bytes += take;
        count -= take;
        break;
      }
      case state::stopped:
        totals_.bytes += count;
        count = 0;
        break;
    }
  }
}

std::uint64_t record_walk::skippable() const {
  if (state_ != state::body || body_got_ < converted_header_size || body_left_ == 0) return 0;
  return body_left_ - 1;  // the last byte tells a record whole
}

void record_walk::skip(std::uint64_t count) {
  count = std::min(count, skippable());
  totals_.bytes += count;
  body_got_ += count;
  body_left_ -= count;
}

void record_walk::finish() {
  if (state_ == state::header && header_got_ > 0) {
    if (reads_erased(header_[0], fill_)) {
      begin_tail();
    } else {
      fault(next_offset_,
            fill_in(info_msg::header_cut, number(header_got_), number(record_header_size)));
    }
  } else if (state_ == state::body) {
    fault(record_.offset,
          fill_in(info_msg::body_cut, number(std::min<std::uint64_t>(body_got_, record_.size)),
                  counted(info_msg::n_bytes, record_.size).c_str()));
  }
  // No record behind the damage: it reaches to the end.
  if (state_ == state::resync) fault(damage_at_, damage_);
  state_ = state::stopped;
}

// Bytes behind the records that are not erased; before any record (a
// blank chip beside a programmed one) there is no last record to be behind.
const char* record_walk::tail_fault() const {
  return totals_.records == 0 ? info_msg::not_erased_no_record : info_msg::tail_not_erased;
}

// The bytes gathered for a header that holds no record, and all behind
// them, must be erased.
void record_walk::begin_tail() {
  tail_at_ = next_offset_;
  const std::size_t erased = erased_prefix(header_, header_got_, fill_);
  totals_.erased_tail += erased;
  state_ = state::tail;
  if (erased < header_got_) {
    begin_resync(tail_at_ + erased, tail_fault(), tail_at_ + 2, header_ + 2,
                 header_got_ - std::min<std::size_t>(header_got_, 2));
  }
  header_got_ = 0;
}

void record_walk::begin_resync(std::uint64_t damage_at, std::string what, std::uint64_t from,
                               const unsigned char* known, std::size_t known_count) {
  state_ = state::resync;
  damage_at_ = damage_at;
  damage_ = std::move(what);
  scan_at_ = from;
  // Fewer than a header's bytes: the offsets are tried as the rest comes.
  scan_.assign(known, known + known_count);
  header_got_ = 0;
}

bool record_walk::could_be_header(std::uint64_t offset, const unsigned char* bytes) const {
  if (!has_record_tag(bytes)) return false;
  const std::uint32_t size = decode_record_header(bytes).size;
  return size <= record_body_limit && offset + brenlo::record_length(size) <= input_size_;
}

std::size_t record_walk::seek_record(const unsigned char* bytes, std::size_t count) {
  // Gathered in pieces, each even offset tried once its 32 bytes are there.
  constexpr std::size_t piece = 4096;
  std::size_t taken = 0;
  std::size_t at = 0;  // the next offset to try, into scan_
  for (;;) {
    for (; at + record_header_size <= scan_.size(); at += 2) {
      if (!could_be_header(scan_at_ + at, scan_.data() + at)) continue;
      // Found: the damage ends here, and the bytes behind the header are
      // the header state's (they are the last ones taken).
      const std::uint64_t found = scan_at_ + at;
      const std::size_t behind = scan_.size() - (at + record_header_size);
      fault(damage_at_, fill_in(info_msg::damage_skipped, damage_.c_str(), number(found),
                                number(found - damage_at_)));
      std::memcpy(header_, scan_.data() + at, record_header_size);
      header_got_ = record_header_size;
      next_offset_ = found;
      totals_.erased_tail = 0;
      resynced_ = true;
      scan_.clear();
      state_ = state::header;
      begin_record();
      return taken - behind;
    }
    // What cannot begin a header any more is dropped.
    scan_.erase(scan_.begin(), scan_.begin() + static_cast<std::ptrdiff_t>(at));
    scan_at_ += at;
    at = 0;
    if (taken == count) return taken;
    const std::size_t take = std::min(count - taken, piece);
    scan_.insert(scan_.end(), bytes + taken, bytes + taken + take);
    taken += take;
  }
}

void record_walk::record_fault(const std::string& what) {
  record_.faulty = true;
  fault(record_.offset, what);
}

void record_walk::begin_record() {
  if (!has_record_tag(header_)) {
    if (reads_erased(header_[0], fill_)) {
      begin_tail();
      return;
    }
    begin_resync(next_offset_, info_msg::no_tag, next_offset_ + 2, header_ + 2,
                 record_header_size - 2);
    return;
  }
  record_ = {};
  record_.index = totals_.records;
  record_.offset = next_offset_;
  record_.resynced = resynced_;
  resynced_ = false;
  header_got_ = 0;
  const record_fields fields = decode_record_header(header_);
  std::memcpy(record_.name, fields.name, sizeof record_.name);
  record_.time = fields.time;
  record_.size = fields.size;
  // A name's trouble is said and the record goes on; a size too large ends
  // the walk, whatever the name.
  const header_trouble trouble = header_trouble_of(fields);
  if (trouble == header_trouble::name_without_nul) {
    record_fault(fill_in(info_msg::name_without_nul, number(record_name_size)));
  } else if (trouble == header_trouble::empty_name) {
    record_fault(info_msg::empty_name);
  }
  if (record_.size > record_body_limit) {
    begin_resync(record_.offset,
                 fill_in(info_msg::size_too_large, number(record_.size), number(record_body_limit)),
                 record_.offset + 2, header_ + 2, record_header_size - 2);
    return;
  }
  body_got_ = 0;
  body_left_ = even_length(record_.size);
  listener_.record_started(record_);
  state_ = state::body;
  if (body_left_ == 0) end_record();
}

void record_walk::end_record() {
  check_program();
  ++totals_.records;
  totals_.image_bytes = record_.offset + record_length(record_);
  next_offset_ = totals_.image_bytes;
  listener_.record_ended(record_);
  state_ = state::header;
}

void record_walk::check_program() {
  switch (kind_of_record(record_.name, program_header_, record_.size)) {
    case record_kind::file:
      return;
    case record_kind::cut_program:
      record_fault(fill_in(info_msg::program_cut, number(converted_header_size)));
      return;
    case record_kind::program:
      break;
  }
  record_.is_program = true;
  program_info& p = record_.program;
  const converted_fields fields = decode_converted_header(program_header_);
  p.text_length = fields.lengths.text;
  p.data_length = fields.lengths.data;
  p.bss_length = fields.lengths.bss;
  p.text_base = fields.bases.text;
  p.data_base = fields.bases.data;
  p.bss_base = fields.bases.bss;
  if (converted_size(fields.lengths) != record_.size) {
    record_fault(fill_in(info_msg::program_size, number(converted_header_size),
                         number(p.text_length), number(p.data_length), number(record_.size)));
  }
  const segment_bases expected = device_bases(p.text_base, fields.lengths);
  if (p.data_base != expected.data) {
    record_fault(fill_in(info_msg::data_base, number(p.data_base), number(device_data_base)));
  }
  if (p.bss_base != expected.bss) {
    record_fault(fill_in(info_msg::bss_base, number(p.bss_base), number(device_data_base),
                         counted(info_msg::n_bytes, p.data_length).c_str()));
  }
  if ((p.text_base & 1u) != 0) {
    faults_.warning(record_.offset, fill_in(info_msg::odd_text_base, number(p.text_base)));
  }
}

}  // namespace brenlo::info
