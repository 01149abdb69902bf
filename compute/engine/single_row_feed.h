// One row of points as a feed (compute/fast_kernels.h), for the vector
// kernels' row entry points.
#pragma once

#include <cstdint>

#include "compute/fast_kernels.h"

namespace fixed_lanes {

// One row as a feed: the row kernels' entry points.
struct SingleRow {
    FixedPointFeed::Row row;
    bool given = false;
    static bool next(void* context, FixedPointFeed::Row& out) {
        auto* self = static_cast<SingleRow*>(context);
        if (self->given) return false;
        self->given = true;
        out = self->row;
        return true;
    }
    static void done(void*, int) {}
};

inline FixedPointFeed singleRowFeed(SingleRow& one, const Fixed28* cxs, const Fixed28* cys, int count,
                                    std::uint16_t* depths) {
    one.row.cx = cxs;
    one.row.cy = cys;
    one.row.count = count > 0 ? count : 0;
    one.row.depths = depths;
    FixedPointFeed feed;
    feed.nextRow = &SingleRow::next;
    feed.rowDone = &SingleRow::done;
    feed.context = &one;
    return feed;
}

}  // namespace fixed_lanes
