// Which row engine the generation driver uses.
#include "compute/row_engine.h"

#include "compute/engine/fast_engine.h"
#include "compute/plain_engine.h"

EngineSettings engineSettings;

RowEngine& selectedRowEngine() {
    return engineSettings.kind == EngineKind::Fast ? fastRowEngine() : plainRowEngine();
}
