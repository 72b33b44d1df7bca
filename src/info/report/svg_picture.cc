#include "report/svg_picture.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "brenlo/byte_lanes.h"
#include "brenlo/hex.h"
#include "checks/check_messages.h"
#include "diagnosis/chip_pins.h"
#include "platform/whole_output.h"
#include "report/report_messages.h"
#include "report/text_printer.h"
#include "walk/erased.h"
#include "walk/fill_in.h"

namespace brenlo::info {

namespace {

// The layout, in pixels: a band and its eight data-line rows per chip.
// Right of the rows, the line each is probed at.
constexpr unsigned width = 1100, left = 60, band_width = 900;
constexpr unsigned chip_height = 200, top = 20;
constexpr unsigned band_at = 16, band_height = 40;  // below the chip's title
constexpr unsigned mark_height = 10;                // the differing bytes: the band's foot
constexpr unsigned rows_at = 62, row_height = 10;   // D7 first
constexpr unsigned axis_at = 160;
constexpr unsigned close_ups_at = 178;  // their caption; the rows below it
constexpr unsigned legend_height = 40, cause_height = 16;

constexpr char free_colour[] = "#dddddd";
constexpr char record_colours[2][8] = {"#6f9fd8", "#a7c4ea"};
constexpr char differs_colour[] = "#d62728";
constexpr char row_colour[] = "#f2f2f2";
constexpr char unstable_colour[] = "#ff9900";
constexpr unsigned unstable_height = 8;  // the unstable bytes: the band's head

// Text as XML holds it: the markup characters as entities, and bytes that
// would not make UTF-8 text as \xNN.
std::string xml_text(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F) {
      append_escaped(out, b);
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

// Text in lines of at most room characters (about 6.5 pixels each), broken
// at spaces; a word longer than a line is shortened to end in "...".
std::vector<std::string> wrapped(const std::string& text, std::size_t room) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    if (word.size() > room) word = word.substr(0, room - 3) + "...";
    if (!line.empty() && line.size() + 1 + word.size() > room) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Each run of the indices below count for which marked holds, as
// action(first, end).
template <typename Marked, typename Action>
void each_run(std::size_t count, Marked marked, Action action) {
  for (std::size_t b = 0; b < count;) {
    if (!marked(b)) {
      ++b;
      continue;
    }
    const std::size_t first = b;
    while (b < count && marked(b)) ++b;
    action(first, b);
  }
}

class svg_writer {
 public:
  svg_writer(whole_output& out, std::uint64_t chip_bytes) : out_(out), chip_bytes_(chip_bytes) {}

  // The x of a chip offset along the band.
  double x_of(std::uint64_t chip_offset) const {
    const std::uint64_t at = std::min(chip_offset, chip_bytes_);
    return left + static_cast<double>(at) * band_width / static_cast<double>(chip_bytes_);
  }
  void rect(double x, unsigned y, double w, unsigned h, const char* colour) {
    out_.write(fill_in(info_msg::svg_rect, x, y, std::max(w, 1.0), h, colour));
  }
  void text(double x, unsigned y, const std::string& what, const char* anchor = "") {
    out_.write(fill_in(info_msg::svg_text, x, y, anchor, xml_text(what).c_str()));
  }
  // The runs of bins for which marked holds, each one rectangle.
  template <typename Marked>
  void runs(std::size_t count, std::uint64_t bin_bytes, unsigned y, unsigned h, const char* colour,
            Marked marked) {
    each_run(count, marked, [&](std::size_t first, std::size_t end) {
      const double x = x_of(first * bin_bytes);
      rect(x, y, x_of(end * bin_bytes) - x, h, colour);
    });
  }

 private:
  whole_output& out_;  // says why a line could not be written
  std::uint64_t chip_bytes_;
};

// The close-ups of a lane that differs: each row its cells, labelled with
// the bytes of a cell at the left and its first chip offset at the right.
void draw_close_ups(svg_writer& svg, const std::vector<close_up>& close_ups, unsigned y) {
  if (close_ups.empty()) return;
  svg.text(left, y + close_ups_at, fill_in(info_msg::svg_close_ups, close_up_cells));
  const double cell_width = static_cast<double>(band_width) / close_up_cells;
  unsigned row = y + close_ups_at + 4;
  for (const close_up& c : close_ups) {
    svg.rect(left, row, band_width, row_height - 1, row_colour);
    each_run(
        c.marked.size(), [&c](std::size_t k) { return c.marked[k] != 0; },
        [&](std::size_t first, std::size_t end) {
          svg.rect(left + cell_width * static_cast<double>(first), row,
                   cell_width * static_cast<double>(end - first), row_height - 1, differs_colour);
        });
    svg.text(left - 6, row + 8, fill_in(info_msg::svg_close_up_cell, number(c.cell_bytes)),
             info_msg::svg_text_end);
    svg.text(left + band_width + 6, row + 8, fill_in(info_msg::svg_offset, number(c.from)));
    row += row_height;
  }
}

void draw_chip(svg_writer& svg, const picture& facts, lane which, unsigned y) {
  const unsigned parity = parity_of(which);
  const char* bus = which == lane::upper ? "D15-D8" : "D7-D0";
  svg.text(left, y + 12,
           fill_in(info_msg::svg_band_title, chip_name(which),
                   which == lane::upper ? info_msg::lane_even : info_msg::lane_odd, bus));
  const unsigned band = y + band_at;
  svg.rect(left, band, band_width, band_height, free_colour);
  // Each record's bytes on this chip: half of its image bytes.
  std::size_t shade = 0;
  for (const picture_record& r : facts.records->kept) {
    const double x = svg.x_of(lane_offset(r.offset));
    const double w = svg.x_of(lane_offset(r.offset + r.length)) - x;
    svg.rect(x, band, w, band_height - mark_height, record_colours[shade++ % 2]);
    // A name where it fits (about 6.5 pixels a character), below the
    // unstable bytes' strip.
    if (w > 6.5 * static_cast<double>(r.name.size()) + 6)
      svg.text(x + w / 2, band + 18, r.name, info_msg::svg_text_middle);
  }
  if (facts.records->more > 0) {
    svg.text(left + band_width, band - 4,
             fill_in(info_msg::svg_records_more, number(facts.records->more)),
             info_msg::svg_text_end);
  }
  if (const std::vector<std::uint64_t>* unstable = facts.unstable[parity];
      unstable != nullptr && !unstable->empty()) {
    const std::uint64_t bin_bytes = picture_bin_bytes(facts.chip_bytes);
    svg.runs(unstable->size(), bin_bytes, band, unstable_height, unstable_colour,
             [unstable](std::size_t b) { return (*unstable)[b] > 0; });
  }
  // The data lines, D7 at the top.
  for (unsigned bit = 0; bit < 8; ++bit) {
    const unsigned row = y + rows_at + (7 - bit) * row_height;
    svg.rect(left, row, band_width, row_height - 1, row_colour);
    svg.text(left - 24, row + 8, fill_in(info_msg::svg_data_line, bit));
    const probed_line line = probe_line(chip_line::data, bit, which, facts.part_bytes);
    const std::string cpu = fill_in(info_msg::cpu_data_line, line.cpu);
    svg.text(left + band_width + 6, row + 8,
             line.pin ? fill_in(info_msg::svg_row_pin, *line.pin, cpu.c_str())
                      : fill_in(info_msg::svg_row_cpu, cpu.c_str()));
  }
  if (facts.bins != nullptr) {
    const lane_bins& bins = facts.bins[parity];
    svg.runs(bins.differing.size(), bins.bin_bytes, band + band_height - mark_height, mark_height,
             differs_colour, [&bins](std::size_t b) { return bins.differing[b] > 0; });
    for (unsigned bit = 0; bit < 8; ++bit) {
      const unsigned row = y + rows_at + (7 - bit) * row_height;
      svg.runs(bins.differing.size(), bins.bin_bytes, row, row_height - 1, differs_colour,
               [&bins, bit](std::size_t b) { return (bins.bits[b] >> bit & 1u) != 0; });
    }
  }
  // The chip's offsets: five marks along it, and what they count in.
  for (unsigned k = 0; k <= 4; ++k) {
    const std::uint64_t at = facts.chip_bytes * k / 4;
    svg.rect(svg.x_of(at), y + axis_at - 10, 1, 4, "#000000");
    svg.text(svg.x_of(at), y + axis_at + 2, fill_in(info_msg::svg_offset, number(at)),
             info_msg::svg_text_middle);
  }
  svg.text(width - 4, y + axis_at + 2, info_msg::svg_axis, info_msg::svg_text_end);
  if (facts.bins != nullptr) draw_close_ups(svg, facts.bins[parity].close_ups, y);
}

// A chip's height in the picture: with room for the close-ups where the
// lanes were compared and the bins are coarser than a byte.
unsigned chip_height_of(const picture& facts) {
  if (facts.bins == nullptr) return chip_height;
  const std::size_t rows = close_up_bytes(picture_bin_bytes(facts.chip_bytes)).size();
  return rows == 0 ? chip_height : close_ups_at + 4 + static_cast<unsigned>(rows) * row_height + 22;
}

// A chip read back against the image's lane of it.
struct lane_read {
  const image& walked;
  const input_file& chip;
  unsigned parity;
  unsigned char fill;
  std::uint64_t length;  // the image's extent in the lane

  // The bits of the byte at lane offset k that differ as the diagnosis
  // counts them: within the extent from the image (a bit the reads tie on
  // differs, a byte the file lacks differs whole), behind it from erased
  // (a tied bit proves it no more); 0 where it agrees.
  unsigned char differs_at(std::uint64_t k) const {
    const input_bytes& read = chip.bytes();
    if (k >= read.size()) return k < length ? 0xFF : 0;
    const auto at = static_cast<std::size_t>(k);
    const unsigned tie = chip.ties() != nullptr ? chip.ties()[at] : 0u;
    if (k < length) {
      const unsigned expected = walked.bytes[2 * at + parity];
      const unsigned got = (read[at] & ~tie) | (~expected & tie);
      return static_cast<unsigned char>(expected ^ got);
    }
    if (tie == 0 && reads_erased(read[at], fill)) return 0;
    return static_cast<unsigned char>((read[at] ^ erased_byte) | tie);
  }
};

// The close-ups of the lane from lane offset first, its first difference.
void take_close_ups(const lane_read& lane, std::uint64_t first, lane_bins& bins) {
  for (const std::uint64_t cell : close_up_bytes(bins.bin_bytes)) {
    close_up& c = bins.close_ups.emplace_back();
    c.cell_bytes = cell;
    c.from = first - first % (cell * close_up_cells);
    c.marked.assign(close_up_cells, 0);
    for (std::size_t k = 0; k < close_up_cells; ++k) {
      const std::uint64_t begin = c.from + k * cell;
      for (std::uint64_t at = begin; at < begin + cell && c.marked[k] == 0; ++at) {
        c.marked[k] = lane.differs_at(at) != 0 ? 1 : 0;
      }
    }
  }
}

// Where the chip read back differs from the image's lane: its bytes within
// the image's extent, the bytes it lacks, and those behind the extent that
// do not read erased, as lane_read::differs_at counts them; and the
// close-ups from the first.
void mark_differences(const lane_read& lane, lane_bins& bins) {
  const std::uint64_t size = lane.chip.bytes().size();
  const std::uint64_t there = std::min<std::uint64_t>(lane.length, size);
  std::optional<std::uint64_t> first;
  for (std::uint64_t k = 0; k < there; ++k) {
    const unsigned char bits = lane.differs_at(k);
    if (bits == 0) continue;
    bins.mark(k, bits);
    if (!first) first = k;
  }
  // What the file lacks: each bin it reaches into marked once.
  for (std::uint64_t k = there; k < lane.length; k += bins.bin_bytes) bins.mark(k, 0xFF);
  if (!first && there < lane.length) first = there;
  for (std::uint64_t k = lane.length; k < size; ++k) {
    const unsigned char bits = lane.differs_at(k);
    if (bits == 0) continue;
    bins.mark(k, bits);
    if (!first) first = k;
  }
  if (first) take_close_ups(lane, *first, bins);
}

// The bytes several reads of the chip disagree on, counted in the bins.
std::vector<std::uint64_t> unstable_in_bins(const input_file& chip, std::uint64_t bin_bytes) {
  std::vector<std::uint64_t> bins(picture_bins, 0);
  const unsigned char* marks = chip.unstable();
  if (marks == nullptr) return bins;
  for (std::size_t at = 0; at < chip.bytes().size(); ++at) {
    if (marks[at] == 0) continue;
    ++bins[static_cast<std::size_t>(std::min<std::uint64_t>(at / bin_bytes, bins.size() - 1))];
  }
  return bins;
}

}  // namespace

picture_records records_pictured(const record_list& records) {
  picture_records pictured;
  for (const record_info& record : records) {
    if (pictured.kept.size() < picture_records_kept) {
      pictured.kept.push_back({record.name, record.offset, record_length(record)});
    } else {
      ++pictured.more;
    }
  }
  return pictured;
}

std::uint64_t picture_bin_bytes(std::uint64_t chip_bytes) {
  return std::max<std::uint64_t>(1, (chip_bytes + picture_bins - 1) / picture_bins);
}

std::optional<trouble> write_picture(const std::string& path, const picture& facts) {
  whole_output file;
  if (!file.open(path, false)) return trouble{trouble_kind::cannot_write, path, file.reason()};
  // The causes as lines that fit the picture's width.
  constexpr std::size_t line_room = (band_width + 20) * 2 / 13;
  std::vector<std::string> cause_lines;
  for (const std::string& cause : facts.causes) {
    for (std::string& line : wrapped(cause, line_room)) cause_lines.push_back(std::move(line));
  }
  const unsigned each = chip_height_of(facts);
  const auto height = static_cast<unsigned>(top + 2 * each + legend_height +
                                            cause_height * (cause_lines.size() + 1));
  file.write(fill_in(info_msg::svg_head, width, height, width, height));
  svg_writer svg(file, std::max<std::uint64_t>(facts.chip_bytes, 1));
  draw_chip(svg, facts, lane::upper, top);
  draw_chip(svg, facts, lane::lower, top + each);
  // The legend, then the causes.
  unsigned y = top + 2 * each;
  const struct {
    const char* colour;
    const char* what;
  } legend[] = {{record_colours[0], info_msg::svg_legend_record},
                {free_colour, info_msg::svg_legend_free},
                {differs_colour, info_msg::svg_legend_differs},
                {unstable_colour, info_msg::svg_legend_unstable}};
  double x = left;
  for (const auto& item : legend) {
    svg.rect(x, y, 12, 12, item.colour);
    svg.text(x + 18, y + 10, item.what);
    x += 180;
  }
  y += legend_height;
  if (facts.bins == nullptr) {
    svg.text(left, y,
             facts.lanes_given ? info_msg::svg_lanes_not_compared : info_msg::svg_not_compared);
    y += cause_height;
  }
  for (const std::string& line : cause_lines) {
    svg.text(left, y, line);
    y += cause_height;
  }
  file.write(info_msg::svg_tail);
  if (!file.commit()) return trouble{trouble_kind::cannot_write, path, file.reason()};
  return std::nullopt;
}

std::optional<trouble> draw_picture(const std::string& path, const pictured_run& run) {
  const image_inputs& inputs = run.inputs;
  picture facts;
  if (run.chip_size) {
    facts.chip_bytes = *run.chip_size;
  } else {
    if (inputs.image != nullptr) facts.chip_bytes = lane_offset(inputs.image->bytes().size() + 1);
    for (const lane which : {lane::upper, lane::lower}) {
      if (const input_file* chip = inputs.chip(which)) {
        facts.chip_bytes = std::max<std::uint64_t>(facts.chip_bytes, chip->bytes().size());
      }
    }
  }
  facts.part_bytes = run.chip_size.value_or(0);
  facts.lanes_given = inputs.any_chip();
  const picture_records records = records_pictured(run.walked.records());
  facts.records = &records;
  const std::uint64_t bin_bytes = picture_bin_bytes(facts.chip_bytes);
  // Sound lanes differ nowhere: their bins stay empty.
  std::vector<lane_bins> bins;
  if (run.verified && inputs.any_chip()) {
    bins.assign(2, lane_bins(bin_bytes, picture_bins));
    for (const lane which : {lane::upper, lane::lower}) {
      const lane_report& lane = which == lane::upper ? run.lanes->upper : run.lanes->lower;
      if (!lane.differs()) continue;
      const lane_read read{run.walked, *inputs.chip(which), parity_of(which), run.fill,
                           lane_offset(run.walked.totals().image_bytes)};
      mark_differences(read, bins[parity_of(which)]);
    }
    facts.bins = bins.data();
  }
  // A single read marks no unstable byte: its bins stay 0.
  std::vector<std::uint64_t> unstable[2];
  for (const lane which : {lane::upper, lane::lower}) {
    const input_file* chip = inputs.chip(which);
    if (chip == nullptr) continue;
    unstable[parity_of(which)] = unstable_in_bins(*chip, bin_bytes);
    facts.unstable[parity_of(which)] = &unstable[parity_of(which)];
  }
  if (run.lanes) {
    for (const lane which : {lane::upper, lane::lower}) {
      std::string line = cause_line(*run.lanes, which);
      if (line.empty()) continue;
      line.pop_back();  // its line end
      facts.causes.push_back(line);
    }
  }
  // A chip not given is not drawn as if it agreed.
  if (const auto one = inputs.one_chip()) {
    facts.causes.push_back(fill_in(info_msg::chip_not_given, chip_name(other_lane(*one)),
                                   inputs.chip(*one)->path().c_str()));
  }
  return write_picture(path, facts);
}

}  // namespace brenlo::info
