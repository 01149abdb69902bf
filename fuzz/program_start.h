// The program as a fuzz target runs it: the headless backend, the VORN32
// build and the start-up, once per process.
#pragma once

#include <memory>
#include <string>

#include "app/compute_settings.h"
#include "app/startup.h"
#include "pc/backends/headless/headless_backend.h"
#include "pc/pc.h"

// False, with the reason, when the backend or the start-up buffers cannot be had.
inline bool startProgramHeadless(std::string& error) {
    static std::unique_ptr<pc::Backend> backend;
    backend = pc::makeHeadlessBackend(pc::HeadlessOptions{}, error);
    if (!backend) return false;
    pc::installBackend(*backend);
    currentBuild = &kernels32::build;
    if (startUp()) return true;
    error = "start-up failed";
    return false;
}
