/*
 * Computes a frame's rows for one worker, which draws row numbers from a RowTaker until it gets a
 * negative one and reports each row when its depths are written. Fixed point goes through the
 * vector feed if there is one; otherwise rows run one by one through a row kernel, or pixel by
 * pixel through the plain kernels.
 */
#include "compute/frame_rows.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The rows a worker takes, fed to one run of the vector kernel; each row's y
// repeated in the scratch row the kernel takes (read until the next row).
struct FedRows {
    RowTaker& rows;
    const FrameCoordinates& frame;
    const DepthRows& depths;
    std::vector<Fixed28> rowY;
    static bool next(void* context, FixedPointFeed::Row& row) {
        auto* self = static_cast<FedRows*>(context);
        const int r = self->rows.next();
        if (r < 0) return false;
        const FrameCoordinates& f = self->frame;
        // One scratch row serves the whole run, because the feed reads cx and cy only until it
        // asks for the next row.
        std::fill(self->rowY.begin(), self->rowY.end(), f.fixedY[static_cast<std::size_t>(r)]);
        row.cx = f.fixedX.data();
        row.cy = self->rowY.data();
        row.count = f.columns;
        row.depths = self->depths.of(r);
        // The row number comes back through rowDone, so rows may finish in another order than they
        // were taken.
        row.id = r;
        return true;
    }
    static void done(void* context, int r) { static_cast<FedRows*>(context)->rows.done(r); }
};

}  // namespace

void plainRowDepths(const FrameCoordinates& frame, const Build& build, int r, int first, int count,
                    std::int16_t depthLimit, std::uint16_t* depths) {
    const auto line = static_cast<std::size_t>(r);
    if (frame.fixedPoint) {
        const Fixed28 y = frame.fixedY[line];
        // Depths are indexed by frame column, not from zero: first 100 and count 50 write
        // depths[100] to depths[149].
        for (int j = first; j < first + count; ++j)
            depths[j] = build.depthFixed(frame.fixedX[static_cast<std::size_t>(j)], y, depthLimit);
    } else {
        const double y = frame.realY[line];
        for (int j = first; j < first + count; ++j)
            depths[j] = build.depthReal(frame.realX[static_cast<std::size_t>(j)], y, depthLimit);
    }
}

void FrameRows::workFed(RowTaker& rows) {
    // Scratch row and feed belong to this call, so workers share neither; both must outlive the
    // kernel run, which reaches them through raw pointers.
    FedRows fed{rows, frame_, depths_, std::vector<Fixed28>(static_cast<std::size_t>(frame_.columns))};
    auto feed = std::make_unique<FixedPointFeed>();
    feed->nextRow = &FedRows::next;
    feed->rowDone = &FedRows::done;
    feed->context = &fed;
    kernels_.fed(*feed, depthLimit_);
}

void FrameRows::work(RowTaker& rows, int /*worker*/) {
    const FrameCoordinates& f = frame_;
    if (f.fixedPoint && kernels_.fed != nullptr) return workFed(rows);
    // Only the kernel of the method in use decides; a missing real kernel does not slow fixed
    // point.
    const bool plain = f.fixedPoint ? kernels_.fixed == nullptr : kernels_.real == nullptr;
    const auto columns = static_cast<std::size_t>(f.columns);
    std::vector<Fixed28> rowFixedY(f.fixedPoint && !plain ? columns : 0);
    std::vector<double> rowRealY(!f.fixedPoint && !plain ? columns : 0);
    for (int r = rows.next(); r >= 0; r = rows.next()) {
        std::uint16_t* depths = depths_.of(r);
        const auto line = static_cast<std::size_t>(r);
        if (plain) {
            plainRowDepths(f, build_, r, 0, f.columns, depthLimit_, depths);
        } else if (f.fixedPoint) {
            std::fill(rowFixedY.begin(), rowFixedY.end(), f.fixedY[line]);
            kernels_.fixed(f.fixedX.data(), rowFixedY.data(), f.columns, depthLimit_, depths);
        } else {
            std::fill(rowRealY.begin(), rowRealY.end(), f.realY[line]);
            kernels_.real(f.realX.data(), rowRealY.data(), f.columns, depthLimit_, depths);
        }
        // Reported only after the kernel has returned, when the whole row is written.
        rows.done(r);
    }
}
