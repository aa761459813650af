/*
 * Hands out one circle aperture for each distinct diameter through an open-addressed table keyed
 * by nanometres. A diameter's definition is written on its first use, and a selection is written
 * only when the next flash needs a different number. start_aperture_table must run before any
 * selection, because a zero diameter marks a free slot.
 */
#include "output/aperture_table.h"

#include "output/plot_writer.h"

void start_aperture_table(ApertureTable *table) {
  table->count = 0;
  table->selected = 0;
  for (std::size_t i = 0; i < aperture_slots; ++i) table->slot_diameter[i] = 0;
}

bool select_sized_aperture(OutputStream *out, ApertureTable *table, std::int64_t nanometres) {
  // Fibonacci hashing spreads the round sizes (multiples of 10^k) well.
  std::size_t slot = static_cast<std::size_t>(
      (static_cast<std::uint64_t>(nanometres) * 0x9E3779B97F4A7C15u) >> 50);
  // This is linear probing that wraps with the mask. It always reaches a free slot, because count
  // stops at 10000, below the slot count.
  while (table->slot_diameter[slot] != 0 && table->slot_diameter[slot] != nanometres)
    slot = (slot + 1) & (aperture_slots - 1);
  if (table->slot_diameter[slot] == 0) {
    if (table->count == max_sized_apertures) return false;
    table->slot_diameter[slot] = nanometres;
    // The first new diameter gets D10, the next D11, and so on.
    table->slot_number[slot] = 10 + table->count++;
    char diameter[24];
    format_diameter(diameter, nanometres);
    write_circle_aperture(out, table->slot_number[slot], diameter);
  }
  const std::int32_t number = table->slot_number[slot];
  if (number != table->selected) {
    write_aperture_select(out, number);
    table->selected = number;
  }
  return true;
}

char *format_diameter(char *text, std::int64_t nanometres) {
  char digits[24];
  int count = 0;
  auto value = static_cast<std::uint64_t>(nanometres);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count < 7) digits[count++] = '0';  // at least one whole digit and six decimals
  char *p = text;
  for (int i = count - 1; i >= 6; --i) *p++ = digits[i];
  int last = 0;  // the lowest decimal that is not zero, from 1 (the sixth)
  while (last < 6 && digits[last] == '0') ++last;
  if (last < 6) {
    *p++ = '.';
    for (int i = 5; i >= last; --i) *p++ = digits[i];
  }
  *p = '\0';
  return p;
}
