#pragma once
// Every text brenlo prints. All go to standard output, which is a text stream
// (CR LF line ends on Windows). The German texts keep two bytes of the Atari
// ST character set: 0x94 is the letter o-umlaut, 0x9E the letter sharp s.
// A hex escape is closed by splitting the literal, since "\x94ff" would read
// as one escape.

namespace brenlo::msg {

// Option scanner and run driver.
inline constexpr char usage[] =
    "brenlo [-<opt>] { file }\n"
    "opt:   v verbose\n"
    "       r don't relocate\n"
    "       f <hex> ZR22 Flash-EPROMs\n"
    "       s split output\n";
inline constexpr char option_error[] = "%s: %s -- %c\n";  // word 0, text, letter
inline constexpr char illegal_option[] = "illegal option";
inline constexpr char option_clustered[] = "option must not be clustered";
inline constexpr char option_needs_white_space[] = "option must be followed by white space";
inline constexpr char option_needs_argument[] = "option requires an argument";
inline constexpr char output_open_failed[] =
    "Ausgabedatei konnte nicht ge\x94"
    "ffnet werden\n";
// Two outputs that are one file (a lane linked to the image, the lanes
// linked to each other) would be written over each other: the second is
// not opened.
inline constexpr char output_same_file[] = "Ausgabedatei %s ist dieselbe Datei wie %s\n";
// An output that is, under another name (a link, a hard link), a file an
// argument names would empty it before it is read: the run ends before
// any output is opened. The output's name, the argument's path.
inline constexpr char output_is_input[] = "Ausgabedatei %s ist die Eingabedatei %s\n";
inline constexpr char output_write_failed[] = "Fehler beim Schreiben der Ausgabedatei\n";
// A run that ends on a failure takes back the image and lane files it
// opened and the listing whose write failed, each said with the path of
// the file itself (a link's target): removed where the run created it,
// emptied where it was there before.
inline constexpr char output_removed[] = "Ausgabedatei %s entfernt\n";
inline constexpr char output_emptied[] = "Ausgabedatei %s geleert\n";
inline constexpr char output_not_removed[] = "Ausgabedatei %s konnte nicht entfernt werden\n";
inline constexpr char output_not_emptied[] = "Ausgabedatei %s konnte nicht geleert werden\n";
inline constexpr char banner[] = "BRENLO2\n\n";
inline constexpr char final_address[] = "\n%lx OK\n";  // image_address

// Argument expansion.
inline constexpr char too_many_files[] = "Zu viele Dateien: %s\n";  // argument
inline constexpr char path_too_long[] = "Pfad %s zu lang\n";        // path

// Record writer; with -v a message follows the padded path on its line.
inline constexpr char record_path[] = "%-30s";
inline constexpr char record_size[] = "%8ld Bytes\n";
inline constexpr char input_open_failed[] =
    "Datei %s konnte nicht ge\x94"
    "ffnet werden\n";
// -e: a run given no file at all, which packs an empty image.
inline constexpr char no_operands[] = "Keine Datei angegeben: das Abbild ist leer\n";
inline constexpr char name_too_long[] = "Dateiname %s zu lang\n";
inline constexpr char file_too_large[] = "Datei zu gro\x9E\n";
inline constexpr char read_failed[] = "Fehler beim Lesen der Datei %s aufgetreten\n";

// Program converter. The warning follows the record's size line (or stands
// where it would): path, count of fix-ups left alone.
inline constexpr char program_damaged[] = "Programmdatei %s fehlerhaft\n";
inline constexpr char beyond_bss[] =
    "Warnung: %s: %d Verweise hinter dem Ende des BSS nicht verschoben\n";
// A listing whose name leads to another file of the run is not written,
// since it would replace that file: the image, a lane or a listing of
// another name (an output), or a file an argument names (an input). Said
// behind the record's size line and warning (or where they would stand):
// the listing's name.
inline constexpr char listing_is_output[] =
    "Symboldatei %s nicht geschrieben: sie ist eine Ausgabedatei\n";
inline constexpr char listing_is_input[] =
    "Symboldatei %s nicht geschrieben: sie ist eine Eingabedatei\n";

}  // namespace brenlo::msg
