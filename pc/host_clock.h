// The host's local time, for the backends that run on real time.
#pragma once

#include "pc/backend.h"

namespace pc {

WallTime hostLocalTime();

}  // namespace pc
