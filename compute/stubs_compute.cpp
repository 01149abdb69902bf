// STUB: replaced by the run store and the generation driver.
#include "compute/generation.h"
#include "compute/kernels.h"
#include "compute/run_store.h"
#include "shell/globals.h"

const Build* currentBuild = nullptr;

void resetRunStore() {}
bool appendRun(std::uint16_t, std::uint16_t) { return true; }
DataBlock* allocateBlock() { return nullptr; }
void releaseBlock(DataBlock*) {}
bool readNextRun(std::uint16_t&, DepthRun&) { return false; }
void generatePicture() {}
void generateReals() {}
void generateIntegers() {}

#include "compute/row_engine.h"
EngineSettings engineSettings;
