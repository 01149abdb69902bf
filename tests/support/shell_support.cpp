/*
 * Swaps the process-wide input backend for one that plays a given script, which it first writes to
 * a temporary file.
 */
#include "tests/support/shell_support.h"

#include <gtest/gtest.h>

#include <memory>

#include "pc/backends/headless/headless_backend.h"
#include "pc/pc.h"
#include "pc/test_hooks.h"
#include "tests/support/headless_run.h"

void useScript(const std::string& script, const std::string& clock) {
    // One backend at a time stays installed for the rest of the process.
    static std::unique_ptr<pc::Backend> current;
    static TempDir scriptDir;
    const std::string path = scriptDir.file("input.script");
    writeTextFile(path, script);
    std::string error;
    std::unique_ptr<pc::Backend> next = pc::makeHeadlessBackend(pc::HeadlessOptions{path, clock}, error);
    ASSERT_TRUE(next) << error;
    pc::installBackend(*next);
    // The old backend is destroyed here, after the new one is installed, so the installed one is
    // never a dead object.
    current = std::move(next);
    pc::testing::resetInput();
}
