#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_messages.h"
#include "app/info_run.h"
#include "brenlo/hex.h"
#include "brenlo/path_names.h"
#include "brenlo/sym_format.h"
#include "checks/chip_size.h"
#include "checks/test_pattern.h"
#include "walk/fill_in.h"

namespace brenlo::info {

namespace {

// NAME, NAME+HEX or PROG:NAME+HEX; none for a word that is none of them.
// A name longer than a listing keeps (a source's name) is looked up by
// its first letters, as the listing has it.
std::optional<symbol_query> read_symbol_query(const std::string& word) {
  symbol_query query;
  query.word = word;
  std::string rest = word;
  if (const std::size_t colon = rest.find(':'); colon != std::string::npos) {
    query.program = rest.substr(0, colon);
    rest = rest.substr(colon + 1);
    if (query.program.empty()) return std::nullopt;
  }
  if (const std::size_t plus = rest.rfind('+'); plus != std::string::npos) {
    const auto offset = read_hex_number(rest.substr(plus + 1));
    if (offset) {
      query.offset = *offset;
      rest = rest.substr(0, plus);
    }
  }
  if (rest.empty()) return std::nullopt;
  query.cut = rest.size() > sym_name_max;
  query.name = rest.substr(0, sym_name_max);
  return query;
}

// Hex digits alone (0x before them, or $), as a number too large for 32
// bits is written: no name.
bool hex_digits_only(const std::string& word) {
  const std::size_t at = word.rfind("0x", 0) == 0 || word.rfind("0X", 0) == 0 ? 2 : 0;
  return word.size() > at && std::all_of(word.begin() + static_cast<std::ptrdiff_t>(at), word.end(),
                                         [](char c) { return hex_digit_value(c) >= 0; });
}

// A usage error that a check finds while CLI11 reads the line: its whole
// first line, said before the usage.
class usage_refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void refuse(const std::string& line) { throw usage_refusal(line); }

// An option that may be given again takes one word each time: the words
// behind it are inputs (CLI11 would take them all).
void one_word_each(CLI::Option* option) {
  option->expected(1)->allow_extra_args(false)->multi_option_policy(
      CLI::MultiOptionPolicy::TakeAll);
}

// The option a word would be read as where an option may stand: --NAME or
// --NAME=VALUE, -X or -X with its value joined; none for any other word.
const CLI::Option* option_named_by(const CLI::App& app, const std::string& word) {
  if (word.size() < 2 || word[0] != '-') return nullptr;
  const std::string name = word[1] == '-' ? word.substr(0, word.find('=')) : word.substr(0, 2);
  return name == "--" ? nullptr : app.get_option_no_throw(name);
}

// CLI11 takes the words an option needs whatever they are, so a value left
// out would take the next option for it (--svg --json, a file named
// --json). Such a value is refused, however it is given; ./--json names
// that file.
void refuse_options_as_values(CLI::App& app) {
  for (CLI::Option* option : app.get_options()) {
    if (!option->nonpositional() || option->get_type_size_max() == 0) continue;
    option->check(CLI::Validator(
        [&app, option](const std::string& word) {
          if (option_named_by(app, word) != nullptr) {
            refuse(fill_in(info_msg::value_is_an_option, option->get_name().c_str(), word.c_str()));
          }
          return std::string();
        },
        ""));
  }
}

// An option's word that is an option, where CLI11 stopped for want of
// words before the check of them ran (--export --lanes at the end of the
// line): the line that check refuses it in; none where no word is one.
std::optional<std::string> option_taken_as_value(const CLI::App& app) {
  for (const CLI::Option* option : app.get_options()) {
    if (!option->nonpositional() || option->get_type_size_max() == 0) continue;
    for (const std::string& word : option->results()) {
      if (option_named_by(app, word) != nullptr) {
        return fill_in(info_msg::value_is_an_option, option->get_name().c_str(), word.c_str());
      }
    }
  }
  return std::nullopt;
}

// Which options need or exclude which. CLI11 checks the pairs it can
// (needs all of several, excludes each), but words what it finds in its
// own English and picks one pair in an order of its own: the line is
// refused in the words of the first rule here it breaks. A rule that
// needs one of several is beyond CLI11's needs: it is checked here alone.
enum class rule { needs, needs_one_of, excludes };

// The line a broken rule is refused with: fixed, or naming the other
// option. Each is made from its message as a template's, so that the
// compiler checks the pattern against the name it is given.
using refusal_line = std::string (*)(const char* other);
template <const auto& line>
std::string fixed_line(const char* /*other*/) {
  return line;
}
template <const auto& pattern>
std::string line_naming(const char* other) {
  return fill_in(pattern, other);
}

struct combination {
  std::string option;
  rule kind;
  std::vector<std::string> others;
  refusal_line message;
};

// A mode (run_modes) excludes every option it does not take, in its words:
// those of a rule before it have words of their own.
combination refused_by_mode(const CLI::App& app, const char* mode_option) {
  const run_mode& mode = *std::find_if(run_modes().begin(), run_modes().end(), [&](const auto& m) {
    return m.option != nullptr && std::string(m.option) == mode_option;
  });
  combination refused{mode_option, rule::excludes, {}, mode.refusal};
  for (const CLI::Option* option : app.get_options()) {
    const std::string name = option->get_name();
    const bool taken = std::any_of(mode.takes.begin(), mode.takes.end(),
                                   [&name](const char* take) { return name == take; });
    if (!taken && name != mode_option && name != "--help" && name != "--version") {
      refused.others.push_back(name);
    }
  }
  return refused;
}

std::vector<combination> combinations(const CLI::App& app) {
  return {
      {"--lanes", rule::needs, {"--export"}, fixed_line<info_msg::lanes_without_export>},
      // A folder to write and a part to write it for, nothing else to read.
      {"--make-pattern", rule::needs, {"--chip"}, fixed_line<info_msg::make_pattern_alone>},
      {"--make-pattern",
       rule::excludes,
       {"FILE", "--upper", "--lower", "--diff"},
       fixed_line<info_msg::make_pattern_alone>},
      refused_by_mode(app, "--make-pattern"),
      // Two images and nothing else to read; the images themselves are
      // inputs and lanes, taken out for it (take_diff_sides).
      {"--diff",
       rule::excludes,
       {"--where", "--where-in", "--against", "--releases", "--extract", "--export"},
       fixed_line<info_msg::diff_alone>},
      // What --diff would silently pass by.
      {"--diff",
       rule::excludes,
       {"--svg", "--fill", "--chip", "--symbols", "--force"},
       line_naming<info_msg::not_for_diff>},
      refused_by_mode(app, "--diff"),
      // A label's sum and the releases to find it in, nothing else.
      {"--checksum", rule::needs, {"--releases"}, fixed_line<info_msg::checksum_without_releases>},
      {"--checksum",
       rule::excludes,
       {"FILE", "--upper", "--lower"},
       fixed_line<info_msg::checksum_alone>},
      refused_by_mode(app, "--checksum"),
      {"--disassemble",
       rule::needs_one_of,
       {"--where", "--where-in"},
       fixed_line<info_msg::disassemble_without_where>},
      {"--force", rule::needs, {"--extract"}, fixed_line<info_msg::force_without_extract>},
      {"--frame", rule::needs, {"--stack"}, fixed_line<info_msg::frame_without_stack>},
  };
}

void add_combinations(CLI::App& app, const std::vector<combination>& rules) {
  for (const combination& c : rules) {
    CLI::Option* option = app.get_option(c.option);
    for (const std::string& other : c.others) {
      if (c.kind == rule::needs) option->needs(app.get_option(other));
      if (c.kind == rule::excludes) option->excludes(app.get_option(other));
    }
  }
}

// The first line of the first rule the line breaks; none where it breaks
// none.
std::optional<std::string> broken_combination(const CLI::App& app,
                                              const std::vector<combination>& rules) {
  const auto given = [&app](const std::string& name) { return app.get_option(name)->count() > 0; };
  for (const combination& c : rules) {
    if (!given(c.option)) continue;
    const bool one_given = std::any_of(c.others.begin(), c.others.end(), given);
    for (const std::string& other : c.others) {
      const bool broken = c.kind == rule::needs      ? !given(other)
                          : c.kind == rule::excludes ? given(other)
                                                     : !one_given;
      if (broken) return c.message(other.c_str());
    }
  }
  return std::nullopt;
}

// The words of one of the options that make the sides of --diff: the
// inputs, the upper or the lower lanes. A side takes the next word behind
// --diff; those taken are erased from the option's words.
struct side_words {
  const CLI::Option* option;
  std::vector<std::string>& words;
  std::size_t first = 0;  // the first behind --diff
  std::size_t taken = 0;

  const std::string& take() { return words[first + taken++]; }
  void erase() const {
    const auto begin = words.begin() + static_cast<std::ptrdiff_t>(first);
    words.erase(begin, begin + static_cast<std::ptrdiff_t>(taken));
  }
};

// The two images behind --diff, each an input or a pair of lanes
// (--upper FILE --lower FILE, either first), standing right behind it on
// the line: taken out of the inputs and the lanes CLI11 read. False where
// two such images do not follow. Standard input is none: two images would
// need two of it.
bool take_diff_sides(const CLI::App& app, info_options& options) {
  side_words inputs{app.get_option("FILE"), options.inputs};
  side_words upper{app.get_option("--upper"), options.upper};
  side_words lower{app.get_option("--lower"), options.lower};
  // The option of each word CLI11 took, in the order of the line.
  const std::vector<CLI::Option*>& order = app.parse_order();
  const auto diff = std::find(order.begin(), order.end(), app.get_option("--diff"));
  for (side_words* side : {&inputs, &upper, &lower}) {
    side->first = static_cast<std::size_t>(std::count(order.begin(), diff, side->option));
  }
  for (auto at = diff + 1; options.diff.size() < 2;) {
    const auto is = [&](std::ptrdiff_t k, const side_words& words) {
      return order.end() - at > k && at[k] == words.option;
    };
    diff_input side;
    if (is(0, inputs)) {
      side.image = inputs.take();
      if (side.image.empty() || side.image[0] == '-') return false;
      at += 1;
    } else if ((is(0, upper) && is(1, lower)) || (is(0, lower) && is(1, upper))) {
      side.upper = upper.take();
      side.lower = lower.take();
      if (side.upper.empty() || side.lower.empty()) return false;
      at += 2;
    } else {
      return false;
    }
    options.diff.push_back(side);
  }
  for (const side_words* side : {&inputs, &upper, &lower}) side->erase();
  return true;
}

// Every option, read into options (and the word of --chip into chip),
// with the checks of its words and the rules between them.
void add_options(CLI::App& app, info_options& options, std::string& chip) {
  // The options are added in the order in which CLI11 checks their words:
  // help and the version before any value, then the values in the order
  // their mistakes are said.
  app.add_flag_callback("-h,--help", [] { throw CLI::CallForHelp(); });
  app.add_flag_callback("--version", [] { throw CLI::CallForVersion(); });
  app.add_option("FILE", options.inputs);
  // Each a file; given again, another read of the same chip.
  one_word_each(app.add_option("--upper", options.upper));
  one_word_each(app.add_option("--lower", options.lower));
  app.add_option_function<std::string>("-a,--address", [&](const std::string& word) {
    options.start_address = read_hex_number(word);
    if (!options.start_address) refuse(fill_in(info_msg::bad_address, word.c_str()));
  });
  app.add_option_function<std::string>("--fill", [&](const std::string& word) {
    const auto value = read_hex_number(word);
    if (!value || *value > 0xFF) refuse(fill_in(info_msg::bad_fill, word.c_str()));
    options.fill = static_cast<unsigned char>(*value);
  });
  app.add_option_function<std::string>("--disassemble", [&](const std::string& word) {
    // A count of instructions, 0 to 100, each way.
    const bool digits = !word.empty() && word.size() <= 3 &&
                        word.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoul(word) > 100) refuse(fill_in(info_msg::bad_disassemble, word.c_str()));
    options.disassemble = static_cast<unsigned>(std::stoul(word));
  });
  app.add_option_function<std::string>("--chip", [&](const std::string& word) {
    options.chip_size = read_chip_size(word);
    if (!options.chip_size) refuse(fill_in(info_msg::bad_chip, word.c_str()));
    options.chip_kind = kind_of_part(word);
    chip = word;
  });
  one_word_each(app.add_option_function<std::vector<std::string>>(
      "-w,--where", [&](const std::vector<std::string>& words) {
        for (const std::string& word : words) {
          // $206200 too, as a crash log writes it and --where-in reads it.
          const std::string number = word.size() > 1 && word[0] == '$' ? word.substr(1) : word;
          if (const auto value = read_hex_number(number);
              value && number.find(':') == std::string::npos) {
            options.where.push_back({*value, std::nullopt});
            continue;
          }
          const auto query = hex_digits_only(number) ? std::nullopt : read_symbol_query(word);
          if (!query) refuse(fill_in(info_msg::bad_where, word.c_str()));
          options.where.push_back({0, *query});
        }
      }));
  app.add_option_function<std::string>("--svg", [&](const std::string& path) {
    if (*last_component(path.c_str()) == '\0') {
      refuse(fill_in(info_msg::output_without_name, path.c_str()));
    }
    options.svg = path;
  });
  app.add_option_function<std::vector<std::string>>(
         "--export",
         [&](const std::vector<std::string>& words) {
           const bool elf = words[0] == "elf";
           const auto format = hex_format_named(words[0]);
           const auto symbols = symbol_format_named(words[0]);
           if (!format && !elf && !symbols) {
             refuse(fill_in(info_msg::bad_export_format, words[0].c_str()));
           }
           if (*last_component(words[1].c_str()) == '\0') {
             refuse(fill_in(info_msg::output_without_name, words[1].c_str()));
           }
           // --lanes=false as CLI11 reads a flag: not given.
           const CLI::Option* given = app.get_option("--lanes");
           const bool lanes = given->count() > 0 && given->as<bool>();
           if (elf && lanes) refuse(info_msg::elf_without_lanes);
           if (symbols && lanes) refuse(fill_in(info_msg::symbols_without_lanes, words[0].c_str()));
           options.export_to = export_request{
               format.value_or(hex_format::ihex), elf, symbols, words[1], lanes, std::nullopt};
         })
      // Two words as one value, taken whatever they are, so that an option
      // in place of the path is refused by name, as any value is.
      ->type_size(2)
      ->expected(1)
      ->allow_extra_args(false);
  app.add_flag("--lanes");
  app.add_option_function<std::string>("--make-pattern", [&](const std::string& folder) {
    if (folder.empty()) refuse(info_msg::make_pattern_alone);
    options.make_pattern = folder;
  });
  app.add_option_function<std::string>("--checksum", [&](const std::string& word) {
    options.checksum = read_hex_number(word);
    if (!options.checksum) refuse(fill_in(info_msg::bad_checksum, word.c_str()));
  });
  // Its images are the inputs and lanes behind it (take_diff_sides).
  app.add_flag("--diff")->disable_flag_override()->multi_option_policy(
      CLI::MultiOptionPolicy::Throw);
  app.add_option("--against", options.against)->expected(1, -1);
  app.add_option("--releases", options.releases)->expected(1, -1);
  app.add_option("-x,--extract", options.extract_folder);
  one_word_each(app.add_option("--where-in", options.where_in));
  app.add_option_function<std::string>("--stack",
                                       [&](const std::string& path) { options.stack = path; });
  app.add_option_function<std::string>("--frame", [&](const std::string& word) {
    const auto kind = frame_named(word);
    if (!kind) refuse(fill_in(info_msg::bad_frame, word.c_str()));
    options.frame = *kind;
  });
  one_word_each(app.add_option("--symbols", options.symbols));
  app.add_flag("--force", options.force);
  app.add_flag("--json", options.json);
  app.add_flag("-q,--quiet", options.quiet);
  refuse_options_as_values(app);
}

// The mode the line chooses: the first whose option is given, else the
// listing.
const run_mode& chosen_mode(const CLI::App& app) {
  for (const run_mode& mode : run_modes()) {
    if (mode.option != nullptr && app.count(mode.option) > 0) return mode;
  }
  return run_modes().front();
}

// What the mode refuses of the line that its rules do not: the first line
// of the refusal, none where it takes the line.
std::optional<std::string> refused_by(const run_mode& mode, const CLI::App& app,
                                      info_options& options, const std::string& chip) {
  const std::string chosen = mode.option != nullptr ? mode.option : "";
  if (chosen == "--make-pattern" && *options.chip_size < pattern_chip_minimum) {
    // Said before the folder is made or anything written.
    return fill_in(info_msg::pattern_chip_too_small, chip.c_str(), number(pattern_chip_minimum),
                   number(pattern_chip_minimum));
  }
  if (chosen == "--diff") {
    if (!take_diff_sides(app, options)) return info_msg::bad_diff;
    // Two images and nothing else to read.
    if (!options.inputs.empty() || !options.upper.empty() || !options.lower.empty()) {
      return info_msg::diff_alone;
    }
  }
  if (chosen.empty() && !options.releases.empty() && options.upper.empty() &&
      options.lower.empty() &&
      std::none_of(options.inputs.begin(), options.inputs.end(), [](const std::string& path) {
        return part_by_name(path.c_str()) != image_part::image;
      })) {
    return info_msg::releases_without_chips;
  }
  return std::nullopt;
}

}  // namespace

int info_main(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  CLI::App app{"", "brenlo-info"};
  app.set_help_flag();  // the help text is brenlo-info's own (info_messages.h)
  // Options are -x and --name on every system: a path such as /srv/fw/ZK.ABS
  // is an input on Windows too.
  app.allow_windows_style_options(false);
  info_options options;
  std::string chip;
  add_options(app, options, chip);
  const std::vector<combination> rules = combinations(app);
  add_combinations(app, rules);

  const auto usage_error = [err](const std::string& line) {
    std::fprintf(err, "%s%s", line.c_str(), info_msg::usage);
    return status_trouble;
  };
  // CLI11 looks for words that are no option only once the checks of
  // add_options have run; such a word is said first all the same: a
  // misspelt -x would otherwise be told as the -x that --force needs.
  const auto unknown_word = [&app]() -> std::optional<std::string> {
    if (app.remaining_size() == 0) return std::nullopt;
    return fill_in(info_msg::error_line, CLI::ExtrasError(app.remaining()).what());
  };
  // What CLI11 found against a rule of combinations(), in its words.
  const auto rule_broken = [&app, &rules](const CLI::ParseError& e) {
    return broken_combination(app, rules).value_or(fill_in(info_msg::error_line, e.what()));
  };
  try {
    app.parse(argc, argv);
  } catch (const usage_refusal& e) {
    return usage_error(unknown_word().value_or(e.what()));
  } catch (const CLI::CallForHelp&) {
    if (const auto unknown = unknown_word()) return usage_error(*unknown);
    std::fprintf(out, "%s", info_msg::help);
    return status_sound;
  } catch (const CLI::CallForVersion&) {
    if (const auto unknown = unknown_word()) return usage_error(*unknown);
    std::fprintf(out, info_msg::version, BRENLO_VERSION);
    return status_sound;
  } catch (const CLI::RequiresError& e) {
    return usage_error(unknown_word().value_or(rule_broken(e)));
  } catch (const CLI::ExcludesError& e) {
    return usage_error(unknown_word().value_or(rule_broken(e)));
  } catch (const CLI::ParseError& e) {
    return usage_error(
        option_taken_as_value(app).value_or(fill_in(info_msg::error_line, e.what())));
  }
  if (const auto broken = broken_combination(app, rules)) return usage_error(*broken);
  if (options.export_to) options.export_to->chip_size = options.chip_size;
  const run_mode& mode = chosen_mode(app);
  if (const auto refused = refused_by(mode, app, options, chip)) return usage_error(*refused);
  return run_in_mode(mode, options, out, err);
}

}  // namespace brenlo::info
