// The straightforward engine: row r is computed when the driver asks for it,
// one pixel at a time with the build's plain kernels, on the driver's thread.
#include "compute/plain_engine.h"

namespace {

class PlainRowEngine final : public RowEngine {
public:
    void start(const FrameCoordinates& frame, const Build& build, std::int16_t depthLimit) override {
        frame_ = &frame;
        build_ = &build;
        depthLimit_ = depthLimit;
    }

    const std::uint16_t* row(int r) override {
        const FrameCoordinates& f = *frame_;
        if (f.fixedPoint) {
            const Fixed28 y = f.fixedY[r];
            for (int j = 0; j < f.columns; ++j) depths_[j] = build_->depthFixed(f.fixedX[j], y, depthLimit_);
        } else {
            const double y = f.realY[r];
            for (int j = 0; j < f.columns; ++j) depths_[j] = build_->depthReal(f.realX[j], y, depthLimit_);
        }
        return depths_;
    }

    void stop() override {
        frame_ = nullptr;
        build_ = nullptr;
    }

private:
    const FrameCoordinates* frame_ = nullptr;
    const Build* build_ = nullptr;
    std::int16_t depthLimit_ = 1;
    std::uint16_t depths_[kMaxFrameColumns]{};
};

}  // namespace

RowEngine& plainRowEngine() {
    static PlainRowEngine engine;
    return engine;
}
