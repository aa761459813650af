/*
 * Turns the size given on the command line into nanometres, then picks for each point read the
 * aperture of its own diameter or of that size. When neither gives a diameter, or no new aperture
 * can be defined, it records a fault in the progress.
 */
#include "app/sized_points.h"

#include <cstring>

#include "input/numbers/size_cells.h"

std::int64_t size_of_argument(const char *ap) {
  std::int64_t nanometres = 0;
  // Any result other than ok gives 0, which select_point_aperture treats as no diameter.
  if (read_size_cell(ap, std::strlen(ap), LengthUnit::millimetre, false, &nanometres) !=
      SizeCell::ok)
    return 0;
  return nanometres;
}

bool select_point_aperture(OutputStream *out, ApertureTable *table, ListProgress *progress,
                           std::int64_t argument_size, std::uint64_t line) {
  const std::int64_t size = progress->point_size != 0 ? progress->point_size : argument_size;
  ListFaultKind kind = ListFaultKind::none;
  if (size == 0)
    kind = ListFaultKind::size_empty_no_ap;
  else if (!select_sized_aperture(out, table, size))
    kind = ListFaultKind::too_many_sizes;
  if (kind == ListFaultKind::none) return true;
  ListFault &fault = progress->fault;
  fault.kind = kind;
  fault.line = line;
  std::memcpy(fault.column, progress->size_column_name, sizeof fault.column);
  fault.text[0] = '\0';
  fault.text_cut = false;
  fault.expected = fault.found = 0;
  return false;
}
