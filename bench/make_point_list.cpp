// Writes a point list for the benchmarks to standard output.
//
//   make_point_list realistic N   coordinates within +-500 mm with 0 to 4
//                                 decimals, some negative, some integers,
//                                 and a rotation as the third column
//   make_point_list hard N        every coordinate exactly halfway between
//                                 two plot units (5 decimals), written with
//                                 19 to 25 significant digits: trailing
//                                 zeros up to the 19th digit, then digits
//                                 that reading must drop
//
// The other kinds are the realistic points as other tools write them:
//
//   decimals5, decimals6, decimals9   every number with that many decimals
//                                     ("%.6f"), the third one too
//   csv                               "12.345,-6.789,0", LF line ends
//   semicolons                        "12.345; -6.789; 0"
//   tabs                              "12.345<TAB>-6.789<TAB>0"
//   mixed                             each line one of the shapes above,
//                                     separators, decimals and line ends
//                                     chosen at random
//   ties                              every coordinate a half-unit tie with
//                                     5 decimals, "190.17465"
//   computed6                         points a script computed (rotated,
//                                     scaled) and wrote with "%.6f": all
//                                     six decimals significant, so that
//                                     every coordinate is rounded
//   quoted                            every field in double quotes, as
//                                     spreadsheets export CSV:
//                                     "12.345","-6.789","0"
//   aligned                           right-aligned columns of four
//                                     decimals, as report writers print
//                                     them: "   12.3450    -6.7890     0.0"
//   placement                         a placement file's line: designator,
//                                     value and package before X and Y,
//                                     rotation and side after them:
//                                     "R17 10k R_0603 12.345 -6.789 90 top"
//
// Lines end with CR LF unless a kind says otherwise. The seed is fixed, so
// a kind and a count always give the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Random {
  std::uint64_t state;
};

// splitmix64: small, fast and the same on every platform.
std::uint64_t next_random(Random *random) {
  std::uint64_t z = (random->state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

std::uint64_t random_below(Random *random, std::uint64_t limit) {
  return next_random(random) % limit;
}

// Appends `value` in decimal, no sign.
char *put_unsigned(char *p, std::uint64_t value) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *p++ = digits[--n];
  return p;
}

// Appends `count` decimals of `fraction` (which is below 10^count).
char *put_decimals(char *p, std::uint64_t fraction, int count) {
  for (int i = count - 1; i >= 0; --i) {
    p[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return p + count;
}

constexpr std::uint64_t powers_of_ten[] = {1,      10,      100,      1000,      10000,
                                           100000, 1000000, 10000000, 100000000, 1000000000};

// A board coordinate: mostly 2 to 4 decimals as CAD exports them, some
// whole millimetres, about a third negative.
// With `fixed` decimals (0 for as drawn), the same value is written with
// that many, padded with zeros, as "%.<fixed>f" writes it.
char *put_realistic_coordinate(char *p, Random *random, int fixed) {
  if (random_below(random, 3) == 0) *p++ = '-';
  const std::uint64_t whole = random_below(random, 500);
  p = put_unsigned(p, whole);
  const std::uint64_t shape = random_below(random, 10);
  const int decimals = shape == 0 ? 0 : shape == 1 ? 1 : shape <= 3 ? 2 : shape <= 5 ? 3 : 4;
  const std::uint64_t fraction = decimals > 0 ? random_below(random, powers_of_ten[decimals]) : 0;
  if (fixed > 0) {
    *p++ = '.';
    p = put_decimals(p, fraction * powers_of_ten[fixed - decimals], fixed);
  } else if (decimals > 0) {
    *p++ = '.';
    p = put_decimals(p, fraction, decimals);
  }
  return p;
}

char *put_rotation(char *p, Random *random, int fixed) {
  static const char *const rotations[] = {"0", "90", "180", "270", "45", "0", "90", "12.5"};
  const char *text = rotations[random_below(random, 8)];
  const std::size_t length = std::strlen(text);
  std::memcpy(p, text, length);
  p += length;
  if (fixed > 0) {
    const char *const point = std::strchr(text, '.');
    const int written = point == nullptr ? 0 : static_cast<int>(std::strlen(point + 1));
    if (written == 0) *p++ = '.';
    for (int i = written; i < fixed; ++i) *p++ = '0';
  }
  return p;
}

// A half-unit tie with 5 decimals, as a script rounding to 0.00001 mm
// writes one: whole.dddd5.
char *put_tie_coordinate(char *p, Random *random) {
  if (random_below(random, 2) == 0) *p++ = '-';
  p = put_unsigned(p, random_below(random, 500));
  *p++ = '.';
  return put_decimals(p, random_below(random, 10000) * 10 + 5, 5);
}

// A coordinate a script computed, written with six decimals that all
// count: whole.dddddd.
char *put_computed_coordinate(char *p, Random *random) {
  if (random_below(random, 2) == 0) *p++ = '-';
  p = put_unsigned(p, random_below(random, 500));
  *p++ = '.';
  return put_decimals(p, random_below(random, 1000000), 6);
}

// A tie: whole.dddd5 with the digit string padded to 19 significant digits
// by zeros, then 0 to 6 further digits beyond what reading keeps.
char *put_hard_coordinate(char *p, Random *random) {
  if (random_below(random, 2) == 0) *p++ = '-';
  const std::uint64_t whole = random_below(random, 500);
  const std::uint64_t fraction = random_below(random, 10000) * 10 + 5;  // 5 decimals, ends in 5
  p = put_unsigned(p, whole);
  *p++ = '.';
  p = put_decimals(p, fraction, 5);
  // Significant digits written so far.
  int significant = 0;
  if (whole != 0) {
    for (std::uint64_t w = whole; w != 0; w /= 10) ++significant;
    significant += 5;
  } else {
    for (std::uint64_t f = fraction; f != 0; f /= 10) ++significant;
  }
  const int wanted = 19 + static_cast<int>(random_below(random, 7));
  for (; significant < 19; ++significant) *p++ = '0';
  for (; significant < wanted; ++significant)
    *p++ = static_cast<char>('0' + random_below(random, 10));
  return p;
}

// How one kind writes its lines.
struct Shape {
  const char *kind;
  const char *separator;  // between the fields; null: chosen per line
  int fixed;              // decimals of every number; 0: as drawn
  bool crlf;
  bool quoted = false;     // every field in double quotes
  int width = 0;           // right-aligned in fields this wide; 0: not
  bool placement = false;  // fields around X and Y as placement files have
};

constexpr Shape shapes[] = {
    {"realistic", " ", 0, true},         {"hard", " ", 0, true},
    {"decimals5", " ", 5, true},         {"decimals6", " ", 6, true},
    {"decimals9", " ", 9, true},         {"csv", ",", 0, false},
    {"semicolons", "; ", 0, true},       {"tabs", "\t", 0, true},
    {"mixed", nullptr, 0, true},         {"ties", " ", 0, true},
    {"computed6", " ", 6, true},         {"quoted", ",", 0, true, true},
    {"aligned", "", 4, true, false, 12}, {"placement", " ", 0, true, false, 0, true},
};

// Closes the field that starts at `field` and ends at p as the shape
// writes fields: in quotes, or moved right within its width.
char *close_field(const Shape &shape, char *field, char *p) {
  if (shape.quoted) {
    std::memmove(field + 1, field, static_cast<std::size_t>(p - field));
    *field = '"';
    p[1] = '"';
    return p + 2;
  }
  const auto length = static_cast<int>(p - field);
  if (length >= shape.width) return p;
  const int pad = shape.width - length;
  std::memmove(field + pad, field, static_cast<std::size_t>(length));
  std::memset(field, ' ', static_cast<std::size_t>(pad));
  return field + shape.width;
}

const Shape *find_shape(const char *kind) {
  for (const Shape &shape : shapes)
    if (std::strcmp(shape.kind, kind) == 0) return &shape;
  return nullptr;
}

char *append_text(char *p, const char *text) {
  const std::size_t length = std::strlen(text);
  std::memcpy(p, text, length);
  return p + length;
}

}  // namespace

int main(int argc, char **argv) {
  const Shape *const shape = argc == 3 ? find_shape(argv[1]) : nullptr;
  if (shape == nullptr) {
    std::fputs("usage: make_point_list KIND COUNT\nkinds:", stderr);
    for (const Shape &s : shapes) std::fprintf(stderr, " %s", s.kind);
    std::fputs("\n", stderr);
    return 2;
  }
  const bool hard = std::strcmp(shape->kind, "hard") == 0;
  const bool ties = std::strcmp(shape->kind, "ties") == 0;
  const bool computed = std::strcmp(shape->kind, "computed6") == 0;
  const unsigned long long count = std::strtoull(argv[2], nullptr, 10);
  // Every kind of realistic points draws the same points.
  Random random{hard ? 0x5EED0002u : ties ? 0x5EED0003u : computed ? 0x5EED0005u : 0x5EED0001u};
  Random style{0x5EED0004u};
  static char block[1 << 16];
  std::size_t used = 0;
  for (unsigned long long i = 0; i < count; ++i) {
    char *p = block + used;
    const char *separator = shape->separator;
    int fixed = shape->fixed;
    bool crlf = shape->crlf;
    if (separator == nullptr) {
      static const char *const separators[] = {" ", "  ", "\t", ",", ", ", "; ", " ; ", ";"};
      static const int decimals[] = {0, 0, 0, 4, 5, 6, 7, 9};
      separator = separators[random_below(&style, 8)];
      fixed = decimals[random_below(&style, 8)];
      crlf = random_below(&style, 2) == 0;
    }
    if (hard) {
      p = put_hard_coordinate(p, &random);
      p = append_text(p, separator);
      p = put_hard_coordinate(p, &random);
    } else if (ties) {
      p = put_tie_coordinate(p, &random);
      p = append_text(p, separator);
      p = put_tie_coordinate(p, &random);
    } else if (computed) {
      p = put_computed_coordinate(p, &random);
      p = append_text(p, separator);
      p = put_computed_coordinate(p, &random);
    } else if (shape->placement) {
      static const char *const parts[] = {"10k R_0603", "100n C_0402", "BC847 SOT-23",
                                          "1uF C_0805"};
      *p++ = i % 3 == 0 ? 'C' : 'R';
      p = put_unsigned(p, i + 1);
      *p++ = ' ';
      p = append_text(p, parts[i % 4]);
      *p++ = ' ';
      p = put_realistic_coordinate(p, &random, fixed);
      p = append_text(p, separator);
      p = put_realistic_coordinate(p, &random, fixed);
    } else if (shape->quoted || shape->width != 0) {
      char *field = p;
      p = close_field(*shape, field, put_realistic_coordinate(field, &random, fixed));
      p = append_text(p, separator);
      field = p;
      p = close_field(*shape, field, put_realistic_coordinate(field, &random, fixed));
    } else {
      p = put_realistic_coordinate(p, &random, fixed);
      p = append_text(p, separator);
      p = put_realistic_coordinate(p, &random, fixed);
    }
    p = append_text(p, separator);
    if (shape->quoted || shape->width != 0) {
      char *const field = p;
      p = close_field(*shape, field, put_rotation(field, &random, shape->width != 0 ? 1 : fixed));
    } else {
      p = put_rotation(p, &random, fixed);
    }
    if (shape->placement) p = append_text(p, i % 5 == 0 ? " bottom" : " top");
    if (crlf) *p++ = '\r';
    *p++ = '\n';
    used = static_cast<std::size_t>(p - block);
    if (used > sizeof block - 256) {
      if (std::fwrite(block, 1, used, stdout) != used) return 1;
      used = 0;
    }
  }
  if (std::fwrite(block, 1, used, stdout) != used || std::fflush(stdout) != 0) return 1;
  return 0;
}
