#include "app/compute_settings.h"

#include "compute/engine_choice.h"

// No default build: a program links only one of the two kernel sets.
const Build* currentBuild = nullptr;
EngineSettings engineSettings;

RowEngine& selectedRowEngine() { return rowEngineFor(engineSettings); }
