// What the program computes with: the build whose kernels and title it runs,
// and the row engine of its generations. Program state, so it lives here and
// not in compute/, which only provides the Builds and the engines. Each
// program sets currentBuild to its own before startUp, the tools per their
// options.
#pragma once

#include "compute/kernels.h"
#include "compute/row_engine.h"

extern const Build* currentBuild;
extern EngineSettings engineSettings;

// The engine the generation driver uses for the next generation, per engineSettings.
RowEngine& selectedRowEngine();
