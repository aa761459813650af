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
// Lines end with CR LF. The seed is fixed, so a kind and a count always
// give the same bytes.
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

constexpr std::uint64_t powers_of_ten[] = {1, 10, 100, 1000, 10000, 100000};

// A board coordinate: mostly 2 to 4 decimals as CAD exports them, some
// whole millimetres, about a third negative.
char *put_realistic_coordinate(char *p, Random *random) {
  if (random_below(random, 3) == 0) *p++ = '-';
  const std::uint64_t whole = random_below(random, 500);
  p = put_unsigned(p, whole);
  const std::uint64_t shape = random_below(random, 10);
  const int decimals = shape == 0 ? 0 : shape == 1 ? 1 : shape <= 3 ? 2 : shape <= 5 ? 3 : 4;
  if (decimals > 0) {
    *p++ = '.';
    p = put_decimals(p, random_below(random, powers_of_ten[decimals]), decimals);
  }
  return p;
}

char *put_rotation(char *p, Random *random) {
  static const char *const rotations[] = {"0", "90", "180", "270", "45", "0", "90", "12.5"};
  const char *text = rotations[random_below(random, 8)];
  const std::size_t length = std::strlen(text);
  std::memcpy(p, text, length);
  return p + length;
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

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3 || (std::strcmp(argv[1], "realistic") != 0 && std::strcmp(argv[1], "hard") != 0)) {
    std::fputs("usage: make_point_list realistic|hard COUNT\n", stderr);
    return 2;
  }
  const bool hard = std::strcmp(argv[1], "hard") == 0;
  const unsigned long long count = std::strtoull(argv[2], nullptr, 10);
  Random random{hard ? 0x5EED0002u : 0x5EED0001u};
  static char block[1 << 16];
  std::size_t used = 0;
  for (unsigned long long i = 0; i < count; ++i) {
    char *p = block + used;
    if (hard) {
      p = put_hard_coordinate(p, &random);
      *p++ = ' ';
      p = put_hard_coordinate(p, &random);
      *p++ = ' ';
      p = put_rotation(p, &random);
    } else {
      p = put_realistic_coordinate(p, &random);
      *p++ = ' ';
      p = put_realistic_coordinate(p, &random);
      *p++ = ' ';
      p = put_rotation(p, &random);
    }
    *p++ = '\r';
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
