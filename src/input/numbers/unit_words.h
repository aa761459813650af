// Units as placement files and spreadsheets write them: after a value
// ("12.7mm", "-1968.504mil", "0.5\""), in a column's name ("Center-X(mm)",
// "X (mil)") and in a line of the preamble or the comments ("Units used:
// mm", "## Unit = mm, Angle = deg.", "# X,Y in mils.").
#pragma once

#include <cstddef>

#include "input/numbers/unit_scaling.h"

// What follows a number in its field.
enum class NumberTail {
  none,        // nothing but blanks (and closing quotes)
  unit,        // a unit word and then nothing but blanks and closing quotes
  other_text,  // anything else
};

// Whether [word, word + length) is, in any case, one of the words that
// name a unit: mm, millimetre(s), millimeter(s), mil(s), thou, in, inch(es).
// The one table of unit words, for the list's cells and lines and for
// --units alike.
bool unit_of_word(const char *word, std::size_t length, LengthUnit *unit);

// Reads [text, end): blanks, then at most a unit word ("mm", "mil",
// "mils", "in", "inch", "inches", "\"" or their upper-case forms), then
// blanks and closing quotes.
NumberTail read_number_tail(const char *text, const char *end, LengthUnit *unit);

// What a column's name says of its unit, in parentheses or brackets.
struct ColumnUnit {
  enum Kind {
    none,     // nothing in parentheses or brackets (or only blanks)
    known,    // a unit word alone: "(mm)", "[ mil ]"; `unit` set
    unknown,  // any other text there, "(um)", "[1/10 mm]", "(foo)": `text` is it
  } kind;
  LengthUnit unit;
  std::size_t text_start, text_length;  // within the name, blanks around left out
};

// Any text in parentheses or brackets of an X or Y column's name is taken
// as its unit: a name annotated otherwise is so rare, and a unit misread
// so costly, that what is not a unit word alone is refused, not passed over.
ColumnUnit unit_of_column_name(const char *name, std::size_t length);

// What a line of a table's preamble or a comment says of the unit.
enum class UnitsLine {
  none,        // no units line; prose that mentions a unit word is none
  unit,        // a units line that gives one unit: *unit set
  unreadable,  // a units line that gives no unit this program reads alone
};

// Units lines have the shapes exporters write, read without regard to case
// and after any comment marks or quotes:
//  - a label of at most six words, one of them "unit" or "units", then
//    ":" or "=": "Units used: mil", "## Unit = mm, Angle = deg.";
//  - "Unit" or "Units" then "in": "Units in mm";
//  - X and Y then "in", ":" or "=": "# X,Y in mils.  rotation in degrees."
// The unit word stands alone: before it only blanks, quotes and
// separators, after it the end or punctuation, and the rest of the line
// names no other unit ("in" aside, which is mostly the preposition).
// Besides labels, a line may state the unit in words at its end: "INCH
// units", "All dimensions in mils", "Coordinates are in inches"; nothing
// but punctuation after it, and no other unit in the line.
// "Units: 1/10000 inch", "Units = 0.01 mm", "Units: um" are unreadable, and
// so are a line starting with "unit" or "units" that names a unit in no
// such shape ("Units are mils") and a unit system alone ("Imperial").
UnitsLine read_units_line(const char *line, LengthUnit *unit);

// A unit a title line states in parentheses or brackets, as in "Placement
// report (mm)": a unit word alone there, and no other unit in the line.
// Only the lines before a table's header are read so.
bool read_title_unit(const char *line, LengthUnit *unit);

// "mm", "in" or "mil".
const char *unit_name(LengthUnit unit);

// The unit as prose names it: "mm", "inches" or "mil" ("read in inches",
// not "read in in").
const char *unit_in_words(LengthUnit unit);
