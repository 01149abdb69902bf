// STUB: replaced by the fast engine.
#include "compute/engine/fast_engine.h"
#include "compute/plain_engine.h"

RowEngine& fastRowEngine() { return plainRowEngine(); }
