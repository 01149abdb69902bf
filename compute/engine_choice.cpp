/*
 * Maps engine settings to an engine; the thread count reaches only the fast one.
 */
#include "compute/engine_choice.h"

#include "compute/engine/fast_engine.h"
#include "compute/plain_engine.h"

RowEngine& rowEngineFor(const EngineSettings& settings) {
    return settings.kind == EngineKind::Fast ? fastRowEngine(settings.threads) : plainRowEngine();
}
