#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <optional>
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

// A lane of --diff at args[at]: "--upper FILE" or "--upper=FILE" (or
// lower). The words it takes, 0 when it is none.
std::size_t take_lane(const std::vector<const char*>& args, std::size_t at, std::string& upper,
                      std::string& lower) {
  if (at >= args.size()) return 0;
  const std::string word = args[at];
  for (std::string* path : {&upper, &lower}) {
    const std::string option = path == &upper ? "--upper" : "--lower";
    if (!path->empty()) continue;
    if (word.compare(0, option.size() + 1, option + "=") == 0) {
      *path = word.substr(option.size() + 1);
      return path->empty() ? 0 : 1;
    }
    if (word == option && at + 1 < args.size() && *args[at + 1] != '\0') {
      *path = args[at + 1];
      return 2;
    }
  }
  return 0;
}

// The two images behind --diff, each a file or its lanes as --upper FILE
// --lower FILE (either first), taken out of args; false where --diff is
// not followed by two such images. Standard input is none: two images
// would need two of it.
bool take_diff_inputs(std::vector<const char*>& args, std::vector<diff_input>& inputs) {
  if (args.empty()) return true;
  const auto diff = std::find_if(args.begin() + 1, args.end(),
                                 [](const char* word) { return std::string(word) == "--diff"; });
  if (diff == args.end()) return true;
  std::size_t at = static_cast<std::size_t>(diff - args.begin()) + 1;
  const std::size_t first = at - 1;
  while (inputs.size() < 2) {
    diff_input input;
    if (const std::size_t taken = take_lane(args, at, input.upper, input.lower); taken > 0) {
      const std::size_t other = take_lane(args, at + taken, input.upper, input.lower);
      if (other == 0) return false;
      at += taken + other;
    } else if (at < args.size() && *args[at] != '-' && *args[at] != '\0') {
      input.image = args[at++];
    } else {
      return false;
    }
    inputs.push_back(input);
  }
  args.erase(args.begin() + static_cast<std::ptrdiff_t>(first),
             args.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

// An option that may be given again takes one word each time: the words
// behind it are inputs (CLI11 would take them all).
void one_word_each(CLI::Option* option) {
  option->expected(1)->allow_extra_args(false)->multi_option_policy(
      CLI::MultiOptionPolicy::TakeAll);
}

}  // namespace

int info_main(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  CLI::App app{"", "brenlo-info"};
  app.set_help_flag();  // the help text is brenlo-info's own (info_messages.h)
  // Options are -x and --name on every system: a path such as /srv/fw/ZK.ABS
  // is an input on Windows too.
  app.allow_windows_style_options(false);
  info_options options;
  std::string address;
  std::string chip;
  bool help = false;
  bool version = false;
  app.add_option("FILE", options.inputs);
  // Each a file; given again, another read of the same chip.
  one_word_each(app.add_option("--upper", options.upper));
  one_word_each(app.add_option("--lower", options.lower));
  app.add_option("-a,--address", address);
  app.add_option("--chip", chip);
  std::string fill;
  app.add_option("--fill", fill);
  app.add_option("--against", options.against)->expected(1, -1);
  app.add_option("--releases", options.releases)->expected(1, -1);
  app.add_option("-x,--extract", options.extract_folder);
  std::vector<std::string> where;
  one_word_each(app.add_option("-w,--where", where));
  one_word_each(app.add_option("--where-in", options.where_in));
  one_word_each(app.add_option("--symbols", options.symbols));
  std::vector<std::string> export_words;
  app.add_option("--export", export_words)->expected(2)->allow_extra_args(false);
  bool lanes = false;
  app.add_flag("--lanes", lanes);
  app.add_option("--svg", options.svg);
  app.add_option("--make-pattern", options.make_pattern);
  std::string disassemble;
  app.add_option("--disassemble", disassemble);
  app.add_flag("--force", options.force);
  app.add_flag("--json", options.json);
  app.add_flag("-q,--quiet", options.quiet);
  app.add_flag("-h,--help", help);
  app.add_flag("--version", version);

  const auto usage_error = [err](const char* pattern, const std::string& word) {
    std::fprintf(err, pattern, word.c_str());
    std::fprintf(err, "%s", info_msg::usage);
    return status_trouble;
  };
  std::vector<const char*> args(argv, argv + argc);
  if (!take_diff_inputs(args, options.diff)) return usage_error("%s", info_msg::bad_diff);
  try {
    app.parse(static_cast<int>(args.size()), args.data());
  } catch (const CLI::ParseError& e) {
    return usage_error(info_msg::error_line, e.what());
  }
  if (help) {
    std::fprintf(out, "%s", info_msg::help);
    return status_sound;
  }
  if (version) {
    std::fprintf(out, info_msg::version, BRENLO_VERSION);
    return status_sound;
  }
  if (app.count("--address") > 0) {
    options.start_address = read_hex_number(address);
    if (!options.start_address) return usage_error(info_msg::bad_address, address);
  }
  if (app.count("--fill") > 0) {
    const auto value = read_hex_number(fill);
    if (!value || *value > 0xFF) return usage_error(info_msg::bad_fill, fill);
    options.fill = static_cast<unsigned char>(*value);
  }
  if (app.count("--disassemble") > 0) {
    // A count of instructions, 0 to 100, each way.
    const bool digits = !disassemble.empty() && disassemble.size() <= 3 &&
                        disassemble.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoul(disassemble) > 100) {
      return usage_error(info_msg::bad_disassemble, disassemble);
    }
    options.disassemble = static_cast<unsigned>(std::stoul(disassemble));
  }
  if (app.count("--chip") > 0) {
    options.chip_size = read_chip_size(chip);
    if (!options.chip_size) return usage_error(info_msg::bad_chip, chip);
  }
  for (const std::string& word : where) {
    // $206200 too, as a crash log writes it and --where-in reads it.
    const std::string number = word.size() > 1 && word[0] == '$' ? word.substr(1) : word;
    if (const auto value = read_hex_number(number);
        value && number.find(':') == std::string::npos) {
      options.where.push_back(*value);
      options.where_order.push_back(false);
      continue;
    }
    const auto query = hex_digits_only(number) ? std::nullopt : read_symbol_query(word);
    if (!query) return usage_error(info_msg::bad_where, word);
    options.where_symbols.push_back(*query);
    options.where_order.push_back(true);
  }
  if (!options.svg.empty() && *last_component(options.svg.c_str()) == '\0') {
    return usage_error(info_msg::output_without_name, options.svg);
  }
  if (export_words.size() > 2) return usage_error(info_msg::export_once, export_words[2]);
  if (!export_words.empty()) {
    const bool elf = export_words[0] == "elf";
    const auto format = hex_format_named(export_words[0]);
    if (!format && !elf) return usage_error(info_msg::bad_export_format, export_words[0]);
    if (*last_component(export_words[1].c_str()) == '\0') {
      return usage_error(info_msg::output_without_name, export_words[1]);
    }
    if (elf && lanes) return usage_error("%s", info_msg::elf_without_lanes);
    options.export_to = export_request{format.value_or(hex_format::ihex), elf, export_words[1],
                                       lanes, options.chip_size};
  } else if (lanes) {
    return usage_error("%s", info_msg::lanes_without_export);
  }
  if (app.count("--make-pattern") > 0) {
    // A folder to write and a part to write it for, nothing else.
    if (!options.chip_size || options.make_pattern.empty() || !options.inputs.empty() ||
        !options.upper.empty() || !options.lower.empty() || !options.diff.empty()) {
      return usage_error("%s", info_msg::make_pattern_alone);
    }
    // Said before the folder is made or anything written.
    if (*options.chip_size < pattern_chip_minimum) {
      return usage_error("%s", fill_in(info_msg::pattern_chip_too_small, chip.c_str(),
                                       number(pattern_chip_minimum), number(pattern_chip_minimum)));
    }
    return run_make_pattern(options, out, err);
  }
  if (!options.diff.empty()) {
    // Two images and nothing else to read.
    if (!options.inputs.empty() || !options.upper.empty() || !options.lower.empty() ||
        !options.where_order.empty() || !options.where_in.empty() || !options.against.empty() ||
        !options.releases.empty() || !options.extract_folder.empty() || options.export_to) {
      return usage_error("%s", info_msg::diff_alone);
    }
    // What --diff would silently pass by.
    for (const char* option : {"--svg", "--fill", "--chip", "--symbols", "--force"}) {
      if (app.count(option) > 0) return usage_error(info_msg::not_for_diff, option);
    }
    return run_diff(options, out, err);
  }
  if (options.disassemble && where.empty() && options.where_in.empty()) {
    return usage_error("%s", info_msg::disassemble_without_where);
  }
  if (options.force && options.extract_folder.empty()) {
    return usage_error("%s", info_msg::force_without_extract);
  }
  if (!options.releases.empty() && options.upper.empty() && options.lower.empty() &&
      std::none_of(options.inputs.begin(), options.inputs.end(), [](const std::string& path) {
        return part_by_name(path.c_str()) != image_part::image;
      })) {
    return usage_error("%s", info_msg::releases_without_chips);
  }
  return run_info(options, out, err);
}

}  // namespace brenlo::info
