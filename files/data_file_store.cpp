#include "files/data_file_store.h"

#include "core/picture_state.h"

namespace {
// In a file only zero against non-zero counts: 1 when a block follows.
void setLink(DataBlockImage& image, bool another) {
    image.nextLink[0] = another ? 1 : 0;
    image.nextLink[1] = image.nextLink[2] = image.nextLink[3] = 0;
}
}  // namespace

bool storeDataFile(RecordSink& sink) {
    if (!sink.writeRecord(screenRecord)) return false;
    currentBlock = firstBlock;
    for (;;) {
        setLink(currentBlock->image, currentBlock->next != nullptr);
        if (!sink.writeRecord(&currentBlock->image)) return false;
        if (currentBlock->next == nullptr) return true;
        currentBlock = currentBlock->next;
    }
}
