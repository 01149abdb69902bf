#pragma once

#include "compute/row_engine.h"

// Rows computed ahead on worker threads with the build's fast kernels;
// generations started from now on use `threads` workers (0: one per core).
RowEngine& fastRowEngine(int threads);
