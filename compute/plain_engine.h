#pragma once

#include "compute/row_engine.h"

// One pixel at a time with the build's plain kernels, each row when asked.
RowEngine& plainRowEngine();
