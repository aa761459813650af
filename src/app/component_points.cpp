/*
 * Builds a component layer's flash from the part just read: each cell of the part becomes an
 * attribute, and the point's coordinates are given in plot units.
 */
#include "app/component_points.h"

namespace {

// The cell's text and its length, taken as they stand.
AttributeText attribute_of(const FieldText &cell) { return {cell.text, cell.length}; }

}  // namespace

void write_component_point(OutputStream *out, const ListProgress &progress,
                           const PointRecord &record) {
  const ComponentCells &part = progress.component;
  const ComponentAttributes attributes{
      .designator = attribute_of(part.designator),
      .has_rotation = part.has_rotation,
      .rotation_nanodegrees = part.rotation,
      .value = attribute_of(part.value),
      .footprint = attribute_of(part.footprint),
      .package = attribute_of(part.package),
  };
  write_component(out, attributes, plot_units(record.x), plot_units(record.y));
}
