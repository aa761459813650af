// The parts of a component layer (--components): the driver's step between
// the reader, which gives each part's cells, and the component writer.
#pragma once

#include "input/list_reading.h"
#include "output/component_writer.h"

// The part just read (progress.component) flashed at `record`, in
// nanometres, with its attributes.
void write_component_point(OutputStream *out, const ListProgress &progress,
                           const PointRecord &record);
