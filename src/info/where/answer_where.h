#pragma once
// --where and --where-in answered over the image's records, in one lookup
// (where/address_lookup.h): each address asked for, each symbol as the
// address it names in every program whose listing has it (so that -w NAME
// and -w HEX agree, at the end of a section too), then each address met in
// the texts.

#include <optional>
#include <string>
#include <vector>

#include "walk/image.h"
#include "walk/input_file.h"
#include "walk/trouble.h"
#include "where/sym_files.h"
#include "where/text_addresses.h"
#include "where/where_answer.h"

namespace brenlo::info {

// The texts of --where-in, each read whole once, and the addresses met in
// each, in order.
struct where_in_texts {
  std::vector<std::string> texts;
  std::vector<std::vector<text_address>> addresses;  // by text
};

// Reads the texts through read; the trouble where one cannot be read.
std::optional<trouble> read_where_in(const std::vector<std::string>& paths, input_set& read,
                                     where_in_texts& texts);

struct where_result {
  where_answers where;                  // the queries in the order given, then the texts'
  std::vector<where_in_text> where_in;  // the texts' answers
  troubles said;                        // the symbols that name no address
};

where_result answer_where(const std::vector<where_query>& queries, const where_in_texts& texts,
                          const image& walked, const image_listings& listings);

}  // namespace brenlo::info
