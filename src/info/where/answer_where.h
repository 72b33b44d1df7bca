#pragma once
// --where answered over the image's records, in one lookup
// (where/address_lookup.h): each address asked for, each symbol as the
// address it names in every program whose listing has it (so that -w NAME
// and -w HEX agree, at the end of a section too). The texts of --where-in
// are answered as they are printed (where/where_in.h).

#include <optional>
#include <string>
#include <vector>

#include "walk/image.h"
#include "walk/input_file.h"
#include "walk/trouble.h"
#include "where/sym_files.h"
#include "where/where_answer.h"

namespace brenlo::info {

// Reads the texts of --where-in through read, each whole and once; the
// trouble where one cannot be read.
std::optional<trouble> read_where_in(const std::vector<std::string>& paths, input_set& read,
                                     std::vector<std::string>& texts);

struct where_result {
  where_answers where;  // the queries, in the order given
  troubles said;        // the symbols that name no address
};

where_result answer_where(const std::vector<where_query>& queries, const image& walked,
                          const image_listings& listings);

}  // namespace brenlo::info
