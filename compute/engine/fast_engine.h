#pragma once

#include "compute/row_engine.h"

// Rows computed ahead on worker threads with the build's fast kernels.
RowEngine& fastRowEngine();
