// The exhaustive check of the tie shortcut, run on demand only (it takes
// minutes): every half-unit tie q + 1/2 plot units below 2^31 + 2 units,
// both signs, written with five decimals as the fast road meets it. Where
// split_fraction_plot_units answers (its tie rule, tie_magnitude, leaves
// some ties to the full arithmetic), its units must be those of the double
// path, to_plot_units(decimal_to_double(...)). So must the magnitude of
// the fast road's own entry, split_tie_rounds_up, from 1 mm on
// (where both signs are in range).
//
//   cmake --build --preset default --target check_every_tie
#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "input/numbers/exact_conversion.h"

namespace {

constexpr std::uint64_t tie_count = (std::uint64_t{1} << 31) + 2;  // q = 0 .. 2^31 + 1

struct Tally {
  std::atomic<std::uint64_t> answered{0};
  std::atomic<std::uint64_t> wrong{0};
};

void check_ties(std::uint64_t first, std::uint64_t step, Tally *tally) {
  std::uint64_t answered = 0, wrong = 0;
  for (std::uint64_t q = first; q < tie_count; q += step) {
    for (const bool negative : {false, true}) {
      std::int32_t units = 0;
      bool up = false;
      const auto whole = static_cast<std::uint32_t>(q / 10000);
      // Where q + 1 units is in range whatever the sign.
      if (whole != 0 && q < 0x7FFFFFFF &&
          split_tie_rounds_up(whole, static_cast<std::uint32_t>(q % 10000), &up)) {
        ++answered;
        std::int32_t expected = 0;
        const DecimalNumber tie{10 * q + 5, -5, negative};
        const std::int64_t magnitude = static_cast<std::int64_t>(q + up);
        if (to_plot_units(decimal_to_double(tie), &expected) != PlotUnitsResult::ok ||
            expected != (negative ? -magnitude : magnitude)) {
          if (wrong++ < 10)
            std::printf("tie %s%" PRIu64 ".5 units: split entry %" PRId64 ", double path %" PRId32
                        "\n",
                        negative ? "-" : "", q, magnitude, expected);
        }
      }
      if (!split_fraction_plot_units(q, 5, 1, negative, &units, &up)) continue;
      ++answered;
      std::int32_t expected = 0;
      const DecimalNumber tie{10 * q + 5, -5, negative};
      if (to_plot_units(decimal_to_double(tie), &expected) != PlotUnitsResult::ok ||
          expected != units) {
        if (wrong++ < 10)
          std::printf("tie %s%" PRIu64 ".5 units: shortcut %" PRId32 ", double path %" PRId32 "\n",
                      negative ? "-" : "", q, units, expected);
      }
    }
  }
  tally->answered += answered;
  tally->wrong += wrong;
}

}  // namespace

int main() {
  const unsigned threads =
      std::thread::hardware_concurrency() > 1 ? std::thread::hardware_concurrency() : 1;
  Tally tally;
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) workers.emplace_back(check_ties, t, threads, &tally);
  for (std::thread &worker : workers) worker.join();
  std::printf("%" PRIu64 " ties, %" PRIu64 " settled by the two shortcuts, %" PRIu64 " wrong\n",
              2 * tie_count, tally.answered.load(), tally.wrong.load());
  return tally.wrong == 0 && tally.answered > 3 * tie_count ? 0 : 1;
}
