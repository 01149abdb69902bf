// STUB: replaced by the run store and the generation driver.
#include "compute/generation.h"
#include "compute/kernels.h"
#include "compute/run_store.h"
#include "shell/globals.h"

const Build* currentBuild = nullptr;

void resetRunStore() {}
// Reports success without storing anything, so a caller that stops on false carries on.
bool appendRun(std::uint16_t, std::uint16_t) { return true; }
DataBlock* allocateBlock() { return nullptr; }
void releaseBlock(DataBlock*) {}
// False ends a caller's walk at once, with the position and the run left untouched.
bool readNextRun(std::uint16_t&, DepthRun&) { return false; }
void generatePicture() {}
void generateReals() {}
void generateIntegers() {}

#include "compute/row_engine.h"
EngineSettings engineSettings;
#include "compute/plain_engine.h"
namespace {
class StubEngine : public RowEngine {
public:
    void start(const FrameCoordinates&, const Build&, std::int16_t) override {}
    // The same zeroed array serves each row number, so a pointer stays valid across later calls.
    const std::uint16_t* row(int) override { return rowDepths; }
    void stop() override {}
private:
    std::uint16_t rowDepths[pc::kMaxWidth]{};
};
}  // namespace
RowEngine& plainRowEngine() { static StubEngine engine; return engine; }
RowEngine& fastRowEngine();
// The setting is read on each call, so a changed kind counts from the next one; a kind other than
// Fast gets the plain engine.
RowEngine& selectedRowEngine() { return engineSettings.kind == EngineKind::Fast ? fastRowEngine() : plainRowEngine(); }
#include "compute/engine/fast_engine.h"
