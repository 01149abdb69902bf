#include "core/screen_record.h"

#include "pc/pc.h"

// Records travel through the data-file channel whole.
static_assert(kBufferBytes == pc::kRecordBytes);

void setBlank(FileName& name) {
    name.length = 8;
    for (char& c : name.text) c = ' ';
}

bool isBlank(const FileName& name) { return name.str() == "        "; }
