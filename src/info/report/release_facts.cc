/*
 * Reports which release one chip holds, first as members and then as one sentence whose pattern
 * depends on how the chip's bytes match. The chip's parity selects both its result and its file.
 * Its image index selects the image's name, and the alike and over indexes name further images.
 */
#include "report/facts.h"

#include <string>

#include "checks/check_messages.h"
#include "report/enum_tables.h"
#include "report/report_messages.h"
#include "walk/fill_in.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

void describe_release(const releases_report& releases, lane chip, fact_printer& out) {
  const chip_release& r = releases.chips[parity_of(chip)];
  // With no images given, the name is empty instead of indexing into an empty list.
  const char* image = releases.images.empty() ? "" : releases.images[r.image].c_str();
  const char* file = releases.files[parity_of(chip)].c_str();
  // The upper lane is called even and any other lane odd. This word is used only in the sentence,
  // while the holds member gives the chip's name.
  const char* holds = r.holds == lane::upper ? info_msg::lane_even : info_msg::lane_odd;
  // A blank chip names no image.
  const bool named = r.match != release_match::blank;
  out.text("file", file);
  if (named) {
    out.text("image", image);
    out.text("holds", chip_name(r.holds));
  } else {
    out.none("image");
    out.none("holds");
  }
  out.text("match", entry_of(release_match_entries, r.match).json);
  out.number("differing_bytes", r.differing_bytes);
  out.number("bytes", r.bytes);
  out.begin_list("alike");
  for (const std::size_t i : r.alike) out.text(nullptr, releases.images[i]);
  out.end();
  // The releases programmed over, each behind its separator.
  std::string over;
  // The list of releases programmed over is written only for this match. The same pass joins their
  // names with over_between for the sentence below.
  if (r.match == release_match::burned_over) {
    out.begin_list("over");
    for (const std::size_t i : r.over) {
      out.text(nullptr, releases.images[i]);
      over += (over.empty() ? "" : info_msg::over_between) + releases.images[i];
    }
    out.end();
  }
  // Without words, nothing below is needed.
  if (!out.wants_words()) return;
  switch (r.match) {
    case release_match::exact:
      out.words(fill_in(info_msg::release_exact, chip_name(chip), file, holds, image));
      break;
    case release_match::explained:
      out.words(fill_in(info_msg::release_explained, chip_name(chip), file, holds, image));
      break;
    case release_match::partly:
      out.words(fill_in(info_msg::release_partly, chip_name(chip), file, image, holds,
                        counted<info_msg::n_bytes>(r.differing_bytes).c_str()));
      break;
    case release_match::none:
      // The sentence gives the number of agreeing bytes, derived from bytes and differing_bytes.
      // For example, 65536 bytes with 100 differing prints "65436 of 65536 bytes agree".
      out.words(fill_in(info_msg::release_none, chip_name(chip), file, image, holds,
                        number(r.bytes - r.differing_bytes), number(r.bytes)));
      break;
    case release_match::blank:
      // A read of no bytes at all is empty rather than blank.
      out.words(fill_in(r.bytes == 0 ? info_msg::release_empty : info_msg::release_blank,
                        chip_name(chip), file));
      break;
    case release_match::not_given:
      out.words(fill_in(info_msg::release_not_given, chip_name(chip)));
      break;
    case release_match::burned_over:
      out.words(fill_in(info_msg::release_burned_over, chip_name(chip), file, holds, image,
                        over.c_str()));
      break;
  }
}

}  // namespace brenlo::info
