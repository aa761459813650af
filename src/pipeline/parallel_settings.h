// The settings a run is given about its workers, and their shipped values,
// stand with the numbers the sharing is tuned by.
#pragma once

#include "pipeline/pipeline_tuning.h"
