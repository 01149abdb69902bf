// The row engine of a choice of engine: the one place that knows both.
#pragma once

#include "compute/row_engine.h"

// The engine of `settings`, set up for its next generation.
RowEngine& rowEngineFor(const EngineSettings& settings);
