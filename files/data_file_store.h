// Writing the held picture as records: the ScreenRecord, then every block of
// the chain in order, each block's link set to say whether another follows.
#pragma once

#include "files/record_stream.h"

// False at the first record that could not be written.
bool storeDataFile(RecordSink& sink);
