// The yardstick: the converter as one would first write it with the C
// library, byte-wise fgetc, strtod and fprintf, for the timing script to
// measure xy2gerber against. Same line rules for the realistic lists
// (CR dropped, Ctrl-Z and the first empty line end the list), fields split
// at white space, commas and semicolons (no quoting), and the same output
// format; the scaling is plain double arithmetic, so it can differ from
// xy2gerber on exact halfway cases.
//
//   yardstick FROM TO AP
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

bool is_separator(int c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == ',' || c == ';'; }

int to_plot_units(double mm) { return static_cast<int>(std::floor((mm + 0.00005) * 10000.0)); }

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fputs("usage: yardstick FROM TO AP\n", stderr);
    return 2;
  }
  std::FILE *in = std::fopen(argv[1], "rb");
  if (in == nullptr) return 1;
  std::FILE *out = std::fopen(argv[2], "wb");
  if (out == nullptr) return 1;
  std::fprintf(
      out, "G75* \r\n%%MOMM*%%\r\n%%OFA0B0*%%\r\n%%FSLAX44Y44*%%\r\n%%IPPOS*%%\r\n%%LPD*%%\r\n");
  std::fprintf(out, "%%LN%s*%%\r\n", "CENTER");
  std::fprintf(out, "%%ADD10C,%s*%%\r\n", argv[3]);
  std::fprintf(out, "D%d*\r\n", 10);
  char line[1025];
  for (;;) {
    int n = 0;
    int c;
    while ((c = std::fgetc(in)) != EOF && c != '\n' && c != 0x1A) {
      if (c == '\r') continue;
      if (n < 1024) line[n++] = static_cast<char>(c);
    }
    line[n] = '\0';
    if (line[0] == '\0') break;
    // Fields 1, 2 and 3.
    double values[3] = {0, 0, 0};
    const char *p = line;
    for (double &value : values) {
      while (*p != '\0' && is_separator(static_cast<unsigned char>(*p))) ++p;
      value = std::strtod(p, nullptr);
      while (*p != '\0' && !is_separator(static_cast<unsigned char>(*p))) ++p;
    }
    const int x = to_plot_units(values[0]);
    const int y = to_plot_units(values[1]);
    std::fprintf(out, "X%dY%dD02*X%dY%dD03*\r\n", x, y, x, y);
    if (c == 0x1A || c == EOF) break;
  }
  std::fprintf(out, "%%M%02d*%%\r\n", 2);
  std::fclose(out);
  std::fclose(in);
  return 0;
}
