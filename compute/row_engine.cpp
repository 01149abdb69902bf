// The row engine of a choice of engine.
#include "compute/row_engine.h"

#include "compute/engine/fast_engine.h"
#include "compute/plain_engine.h"

RowEngine& rowEngineFor(const EngineSettings& settings) {
    return settings.kind == EngineKind::Fast ? fastRowEngine(settings.threads) : plainRowEngine();
}
