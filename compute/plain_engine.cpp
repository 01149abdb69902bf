// The straightforward engine: row r is computed when the driver asks for it,
// one pixel at a time with the build's plain kernels, on the driver's thread.
#include "compute/plain_engine.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "compute/frame_rows.h"

namespace {

class PlainRowEngine final : public RowEngine {
public:
    void start(const FrameCoordinates& frame, const Build& build, std::int16_t depthLimit) override {
        frame_ = &frame;
        build_ = &build;
        depthLimit_ = depthLimit;
        depths_.resize(std::max<std::size_t>(static_cast<std::size_t>(std::max(frame.columns, 0)), 1));
    }

    const std::uint16_t* row(int r) override {
        plainRowDepths(*frame_, *build_, r, 0, frame_->columns, depthLimit_, depths_.data());
        return depths_.data();
    }

    void stop() override {
        frame_ = nullptr;
        build_ = nullptr;
    }

private:
    const FrameCoordinates* frame_ = nullptr;
    const Build* build_ = nullptr;
    std::int16_t depthLimit_ = 1;
    std::vector<std::uint16_t> depths_;
};

}  // namespace

RowEngine& plainRowEngine() {
    static PlainRowEngine engine;
    return engine;
}
