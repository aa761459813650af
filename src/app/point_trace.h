// The trace a run writes when its settings ask for one: the argument's
// three fields, then a line for every point with the flash made of it.
#pragma once

#include "app/conversion_request.h"
#include "input/reading/point_record.h"
#include "output/output_stream.h"
#include "output/plot_format.h"

void trace_request(OutputStream *trace, const ConversionRequest &request);

// The point's line: its coordinates in the unit of the file's form, the
// third value, and its flash as the file holds it.
void trace_point(OutputStream *trace, const PointRecord &record, PlotFormat format);
