#include "web/src/picture_keeper.h"

#include <emscripten.h>

#include <cstring>
#include <memory>

#include "core/picture_state.h"
#include "core/screen_record.h"
#include "files/data_file.h"

EM_JS(void, vornax_js_picture_kept, (int kept), { Module.vornaxPage.pictureKept(kept); });

namespace web {

void keepCompletedPicture() {
    if (screenRecord == nullptr) return;
    // A write enters its name in the lineage and takes the live frame and
    // colours into the record; this one is the page's, not the user's, so
    // the record stays as it was and the next W writes the native bytes.
    auto before = std::make_unique<ScreenRecord>();
    std::memcpy(static_cast<void*>(before.get()), screenRecord, sizeof(ScreenRecord));
    const bool kept = writeDataFileChecked("temp");
    std::memcpy(static_cast<void*>(screenRecord), before.get(), sizeof(ScreenRecord));
    vornax_js_picture_kept(kept ? 1 : 0);
}

}  // namespace web
