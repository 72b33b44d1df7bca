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
          fault(totals_.bytes, info_msg::tail_not_erased);
          state_ = state::stopped;
        }
        break;
      }
      case state::stopped:
        totals_.bytes += count;
        count = 0;
        break;
    }
  }
}

void record_walk::finish() {
  if (state_ == state::header && header_got_ > 0) {
    if (reads_erased(header_[0], fill_)) {
      begin_tail();
    } else {
      fault(totals_.image_bytes,
            fill_in(info_msg::header_cut, number(header_got_), number(record_header_size)));
    }
  } else if (state_ == state::body) {
    fault(record_.offset,
          fill_in(info_msg::body_cut, number(std::min<std::uint64_t>(body_got_, record_.size)),
                  number(record_.size)));
  }
  state_ = state::stopped;
}

// The bytes gathered for a header that holds no record, and all behind
// them, must be erased.
void record_walk::begin_tail() {
  const std::size_t erased = erased_prefix(header_, header_got_, fill_);
  totals_.erased_tail += erased;
  state_ = state::tail;
  if (erased < header_got_) {
    fault(totals_.image_bytes + erased, info_msg::tail_not_erased);
    state_ = state::stopped;
  }
  header_got_ = 0;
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
    fault(totals_.image_bytes, info_msg::no_tag);
    state_ = state::stopped;
    return;
  }
  record_ = {};
  record_.index = totals_.records;
  record_.offset = totals_.image_bytes;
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
    record_fault(
        fill_in(info_msg::size_too_large, number(record_.size), number(record_body_limit)));
    state_ = state::stopped;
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
  totals_.image_bytes += record_length(record_);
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
                         number(p.data_length)));
  }
  if ((p.text_base & 1u) != 0) {
    faults_.warning(record_.offset, fill_in(info_msg::odd_text_base, number(p.text_base)));
  }
}

}  // namespace brenlo::info
