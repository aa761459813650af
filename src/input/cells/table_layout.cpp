#include "input/cells/table_layout.h"

#include <cstring>

#include "input/cells/name_letters.h"
#include "input/cells/row_fields.h"
#include "input/numbers/unit_words.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::size_t key_size = 48;

// A name as it is compared: its letters and digits, in any script, case
// folded (name_letters.h), a unit in parentheses or brackets left out.
// "Center-X(mm)" and "center x" are both "centerx"; "Ø [mm]" is "ø". An
// over-long name gives an empty key, which matches none.
void name_key(const char *name, std::size_t length, char *key) {
  std::size_t k = 0;
  char close = '\0';
  for (std::size_t i = 0; i < length;) {
    const char c = name[i];
    if (close != '\0') {
      if (c == close) close = '\0';
      ++i;
      continue;
    }
    if (c == '(' || c == '[') {
      close = c == '(' ? ')' : ']';
      ++i;
      continue;
    }
    const std::uint32_t point = next_code_point(name, length, &i);
    if (!is_name_character(point)) continue;
    char bytes[4];
    const std::size_t count = put_code_point(fold_case(point), bytes);
    if (k + count >= key_size) {
      k = 0;
      break;
    }
    for (std::size_t b = 0; b < count; ++b) key[k++] = bytes[b];
  }
  key[k] = '\0';
}

struct NamePair {
  const char *x;
  const char *y;
};

bool holds_letter(const char *text) {
  for (; *text != '\0'; ++text) {
    const char l = lower(*text);
    if (l >= 'a' && l <= 'z') return true;
  }
  return false;
}

// In order of preference: a part's centre before its reference point or a
// pad, where an export gives several.
constexpr NamePair coordinate_names[] = {
    {"midx", "midy"},
    {"centerx", "centery"},
    {"centrex", "centrey"},
    {"posx", "posy"},
    {"positionx", "positiony"},
    {"xposition", "yposition"},
    {"symcenterx", "symcentery"},
    {"x", "y"},
    {"symx", "symy"},
    {"locationx", "locationy"},
    {"refx", "refy"},
    {"padx", "pady"},
};

constexpr const char *side_names[] = {"side",      "layer",     "tb",    "boardside",
                                      "topbottom", "symmirror", "mirror"};

bool is_known_key(const char *key) {
  if (*key == '\0') return false;
  for (const NamePair &pair : coordinate_names)
    if (std::strcmp(key, pair.x) == 0 || std::strcmp(key, pair.y) == 0) return true;
  for (const char *name : side_names)
    if (std::strcmp(key, name) == 0) return true;
  return false;
}

// A field that is all in parentheses or brackets, "(mm)": the unit of
// the name before it, in aligned text.
bool only_bracketed(const FieldText &field) {
  if (field.length < 2) return false;
  const char first = field.text[0], last = field.text[field.length - 1];
  return (first == '(' && last == ')') || (first == '[' && last == ']');
}

// Appends [text, text + length) and a NUL to the row's storage.
const char *store(TableRow *row, std::size_t *used, const char *text, std::size_t length) {
  char *const start = row->storage + *used;
  std::memcpy(start, text, length);
  start[length] = '\0';
  *used += length + 1;
  return start;
}

// The names a header is read for: those the program knows, and the
// user's two (keys, or null).
struct SoughtNames {
  const char *x_key;
  const char *y_key;
};

bool is_sought_key(const char *key, const SoughtNames &sought) {
  if (*key == '\0') return false;
  if (sought.x_key != nullptr &&
      (std::strcmp(key, sought.x_key) == 0 || std::strcmp(key, sought.y_key) == 0))
    return true;
  return is_known_key(key);
}

// Joins blank-separated words into the names a header writes with a
// blank: a unit after a name ("X (mm)") always, and with `words` two words
// that form a sought name ("Mid X", "Position X") unless each is one
// alone.
void join_words(TableRow *row, std::size_t *used, const SoughtNames &sought, bool words) {
  std::int32_t out = 0;
  for (std::int32_t i = 0; i < row->count; ++i) {
    FieldText field = row->fields[i];
    FieldSpan span = row->spans[i];
    if (i + 1 < row->count) {
      const FieldText &next = row->fields[i + 1];
      char joined[2 * key_size], alone[key_size], next_alone[key_size];
      char text[2 * column_name_size];
      if (field.length + next.length + 1 < sizeof text) {
        std::memcpy(text, field.text, field.length);
        text[field.length] = ' ';
        std::memcpy(text + field.length + 1, next.text, next.length);
        const std::size_t length = field.length + 1 + next.length;
        name_key(text, length, joined);
        name_key(field.text, field.length, alone);
        name_key(next.text, next.length, next_alone);
        if (only_bracketed(next) ||
            (words && is_sought_key(joined, sought) &&
             (!is_sought_key(alone, sought) || !is_sought_key(next_alone, sought)))) {
          field.text = store(row, used, text, length);
          field.length = length;
          span.end = row->spans[i + 1].end;
          ++i;
        }
      }
    }
    row->fields[out] = field;
    row->spans[out++] = span;
  }
  row->count = out;
}

// The words that say a column holds a position, beside the axis letter
// ("X-pos", "Pos X", "X_Loc", "Center X (mm)", "Y coord").
constexpr const char *position_words[] = {"position", "location", "center", "centre", "coord",
                                          "mid",      "pos",      "loc",    "ref",    "pad"};

// Whether `key` from `at` on is position words and, once, the letter
// `axis`; `seen` whether the letter came before.
bool is_axis_by_rule(const char *key, std::size_t at, char axis, bool seen, bool word) {
  if (key[at] == '\0') return seen && word;
  if (!seen && key[at] == axis && is_axis_by_rule(key, at + 1, axis, true, word)) return true;
  for (const char *name : position_words) {
    const std::size_t length = std::strlen(name);
    if (std::strncmp(key + at, name, length) == 0 &&
        is_axis_by_rule(key, at + length, axis, seen, true))
      return true;
  }
  return false;
}

// The pairs of columns the rule takes for X and Y: a column that is the
// letter x with position words, and one named the same with y in its
// place. Returns how many pairs (the first two kept).
int pairs_by_rule(const TableRow &row, std::int32_t *x_index, std::int32_t *y_index,
                  std::int32_t *other_x, std::int32_t *other_y);

std::int32_t find_key(const TableRow &row, const char *key) {
  char field_key[key_size];
  for (std::int32_t i = 0; i < row.count; ++i) {
    name_key(row.fields[i].text, row.fields[i].length, field_key);
    if (field_key[0] != '\0' && std::strcmp(field_key, key) == 0) return i;
  }
  return -1;
}

int pairs_by_rule(const TableRow &row, std::int32_t *x_index, std::int32_t *y_index,
                  std::int32_t *other_x, std::int32_t *other_y) {
  int pairs = 0;
  char x_key[key_size], y_key[key_size];
  for (std::int32_t i = 0; i < row.count; ++i) {
    name_key(row.fields[i].text, row.fields[i].length, x_key);
    if (x_key[0] == '\0' || !is_axis_by_rule(x_key, 0, 'x', false, false)) continue;
    // Y's name: X's with y for the axis letter (the only x or y in it).
    std::memcpy(y_key, x_key, key_size);
    for (char *c = y_key; *c != '\0'; ++c)
      if (*c == 'x') *c = 'y';
    const std::int32_t y = find_key(row, y_key);
    if (y < 0) continue;
    if (pairs++ == 0) {
      *x_index = i;
      *y_index = y;
    } else if (pairs == 2) {
      *other_x = i;
      *other_y = y;
    }
  }
  return pairs;
}

TableSeparator separator_of(const char *line) {
  std::size_t commas = 0, semicolons = 0, tabs = 0, tabs_before_commas = 0;
  bool quoted = false;
  for (const char *p = line; *p != '\0'; ++p) {
    if (*p == '"') quoted = !quoted;
    if (quoted) continue;
    commas += *p == ',';
    semicolons += *p == ';';
    tabs += *p == '\t';
    tabs_before_commas += *p == '\t' && p[1] == ',';
  }
  // Every value followed by a tab and a comma, as one exporter writes:
  // the commas separate, the tabs are blanks after the values.
  if (tabs != 0 && tabs_before_commas == tabs && commas >= tabs) return TableSeparator::comma;
  if (tabs != 0 && tabs >= commas && tabs >= semicolons) return TableSeparator::tab;
  if (semicolons != 0 && semicolons >= commas) return TableSeparator::semicolon;
  if (commas != 0) return TableSeparator::comma;
  return TableSeparator::blanks;
}

}  // namespace

bool read_table_header(const char *line, const HeaderSearch &search, TableRow *scratch,
                       TableHeader *header) {
  const char *p = line;
  while (is_blank(*p)) ++p;
  const char *const hash = *p == '#' ? p : nullptr;
  if (*p == '#') {
    while (*p == '#') ++p;
    while (is_blank(*p)) ++p;
  }
  if (*p == '\0') return false;
  char x_key[key_size], y_key[key_size];
  if (search.x_name != nullptr) {
    name_key(search.x_name, std::strlen(search.x_name), x_key);
    name_key(search.y_name, std::strlen(search.y_name), y_key);
  }
  // Every name the exporters write holds a letter, and so do most a user
  // gives: a line without one, a row of numbers, cannot be the header. Told
  // without splitting it, a long list without a header is refused at the
  // speed of reading it.
  const bool names_hold_letters =
      search.x_name == nullptr || (holds_letter(x_key) && holds_letter(y_key));
  if (names_hold_letters && !holds_letter(p)) return false;
  const TableSeparator separator =
      search.separator == TableSeparator::guess ? separator_of(p) : search.separator;
  const auto find_pair = [&]() {
    header->x_index = header->y_index = -1;
    header->other_x_index = header->other_y_index = -1;
    if (search.x_name != nullptr) {
      header->x_index = find_key(*scratch, x_key);
      header->y_index = find_key(*scratch, y_key);
    } else {
      for (const NamePair &pair : coordinate_names) {
        header->x_index = find_key(*scratch, pair.x);
        header->y_index = find_key(*scratch, pair.y);
        if (header->x_index >= 0 && header->y_index >= 0) break;
      }
      // Names not in the list: by the rule of position words.
      if (header->x_index < 0 || header->y_index < 0) {
        header->x_index = header->y_index = -1;
        if (pairs_by_rule(*scratch, &header->x_index, &header->y_index, &header->other_x_index,
                          &header->other_y_index) < 2)
          header->other_x_index = header->other_y_index = -1;
      }
    }
    return header->x_index >= 0 && header->y_index >= 0;
  };
  if (separator == TableSeparator::blanks) {
    const SoughtNames sought{search.x_name != nullptr ? x_key : nullptr,
                             search.x_name != nullptr ? y_key : nullptr};
    std::size_t used = split_row_fields(p, separator, scratch, false, nullptr);
    join_words(scratch, &used, sought, true);
    if (!find_pair()) {
      used = split_row_fields(p, separator, scratch, false, nullptr);
      join_words(scratch, &used, sought, false);
      find_pair();
    }
  } else {
    split_table_row(p, separator, scratch);
    find_pair();
  }
  header->separator = separator;
  // A separator after the last name, as some exporters end every line,
  // makes no column: the header's shape is its names.
  if (separator != TableSeparator::blanks && scratch->count > 1 &&
      scratch->fields[scratch->count - 1].length == 0)
    --scratch->count;
  header->field_count = scratch->count;
  if (header->x_index < 0 || header->y_index < 0) return false;
  // Field numbers given: the header is found by its names, the values are
  // taken where the numbers say.
  if (search.x_name == nullptr && search.x_column > 0) {
    header->x_index = search.x_column - 1;
    header->y_index = search.y_column - 1;
  }
  header->side_index = -1;
  header->side_is_mirror = false;
  for (const char *name : side_names) {
    header->side_index = find_key(*scratch, name);
    if (header->side_index >= 0) {
      header->side_is_mirror = std::strstr(name, "mirror") != nullptr;
      break;
    }
  }
  const auto name_of = [scratch](std::int32_t index, char *name) {
    if (index < scratch->count) {
      copy_name(scratch->fields[index], name);
    } else {
      name[0] = '\0';
    }
  };
  name_of(header->x_index, header->x_name);
  name_of(header->y_index, header->y_name);
  const FieldText none{"", 0};
  const FieldText &x_field =
      header->x_index < scratch->count ? scratch->fields[header->x_index] : none;
  const FieldText &y_field =
      header->y_index < scratch->count ? scratch->fields[header->y_index] : none;
  const ColumnUnit x_unit = unit_of_column_name(x_field.text, x_field.length);
  const ColumnUnit y_unit = unit_of_column_name(y_field.text, y_field.length);
  const bool x_has = x_unit.kind == ColumnUnit::known, y_has = y_unit.kind == ColumnUnit::known;
  header->has_unit = x_has || y_has;
  header->unit = x_has ? x_unit.unit : y_unit.unit;
  header->units_differ = x_has && y_has && x_unit.unit != y_unit.unit;
  header->unknown_unit_column[0] = header->unknown_unit[0] = '\0';
  const bool x_unknown = x_unit.kind == ColumnUnit::unknown;
  if (x_unknown || y_unit.kind == ColumnUnit::unknown) {
    const FieldText &field = x_unknown ? x_field : y_field;
    const ColumnUnit &unit = x_unknown ? x_unit : y_unit;
    copy_name(field, header->unknown_unit_column);
    copy_name(FieldText{field.text + unit.text_start, unit.text_length}, header->unknown_unit);
  }
  header->has_tab = std::strchr(line, '\t') != nullptr;
  if (separator == TableSeparator::blanks) {
    // The fields were placed from `p`; a commented header's first column
    // is titled from its '#', under which a row's first cell starts.
    const std::int32_t shift = static_cast<std::int32_t>(p - line);
    for (std::int32_t i = 0; i < scratch->count; ++i) {
      scratch->spans[i].start += shift;
      scratch->spans[i].end += shift;
    }
    if (hash != nullptr && scratch->count > 0)
      scratch->spans[0].start = static_cast<std::int32_t>(hash - line);
  }
  return true;
}

std::int32_t find_named_column(const TableRow &header_fields, const char *name) {
  char key[key_size];
  name_key(name, std::strlen(name), key);
  return find_key(header_fields, key);
}

void copy_name(const FieldText &field, char *name) {
  const std::size_t length =
      field.length < column_name_size - 1 ? field.length : column_name_size - 1;
  std::memcpy(name, field.text, length);
  name[length] = '\0';
}

const char *known_column_names() {
  return "Mid X/Mid Y, Center-X/Center-Y, PosX/PosY, Position X/Position Y, "
         "X position/Y position, SYM_CENTER_X/SYM_CENTER_Y, X/Y, SYM_X/SYM_Y, "
         "Location X/Location Y, Ref X/Ref Y, Pad X/Pad Y, each also with a unit such as (mm) "
         "or (mil)";
}

BoardSide side_of_cell(const FieldText &cell, bool mirror) {
  char key[key_size];
  name_key(cell.text, cell.length, key);
  static constexpr const char *top[] = {"top", "t",       "toplayer",  "front",        "f",
                                        "fcu", "topside", "component", "componentside"};
  static constexpr const char *bottom[] = {"bottom", "b",          "bot",    "bottomlayer", "back",
                                           "bcu",    "bottomside", "solder", "solderside"};
  static constexpr const char *mirrored[] = {"yes", "y", "true", "1", "mirrored"};
  static constexpr const char *unmirrored[] = {"no", "n", "false", "0"};
  const auto any_of = [&key](const auto &names) {
    for (const char *name : names)
      if (std::strcmp(key, name) == 0) return true;
    return false;
  };
  if (mirror) {
    if (any_of(mirrored)) return BoardSide::bottom;
    if (any_of(unmirrored)) return BoardSide::top;
    return BoardSide::any;
  }
  if (any_of(top)) return BoardSide::top;
  if (any_of(bottom)) return BoardSide::bottom;
  return BoardSide::any;
}

bool find_axis_pair(const char *line, TableRow *scratch, TableSeparator *separator,
                    std::int32_t *x_index, std::int32_t *y_index) {
  while (is_blank(*line) || *line == '#') ++line;
  if (!holds_letter(line)) return false;
  *separator = separator_of(line);
  split_row_fields(line, *separator, scratch, false, nullptr);
  char x_key[key_size], y_key[key_size];
  for (std::int32_t i = 0; i < scratch->count; ++i) {
    name_key(scratch->fields[i].text, scratch->fields[i].length, x_key);
    const std::size_t length = std::strlen(x_key);
    if (length < 2) continue;
    std::memcpy(y_key, x_key, length + 1);
    if (x_key[0] == 'x')
      y_key[0] = 'y';
    else if (x_key[length - 1] == 'x')
      y_key[length - 1] = 'y';
    else
      continue;
    const std::int32_t y = find_key(*scratch, y_key);
    if (y < 0) continue;
    *x_index = i;
    *y_index = y;
    return true;
  }
  return false;
}

bool looks_like_table_header(const char *line, TableRow *scratch) {
  TableHeader header;
  const HeaderSearch search{.separator = TableSeparator::guess,
                            .x_name = nullptr,
                            .y_name = nullptr,
                            .x_column = 0,
                            .y_column = 0};
  return read_table_header(line, search, scratch, &header);
}
