// What the page needs to know of the program, taken from the program rather
// than copied into the page: the screens' numbers, the data directory, the
// largest data file, and which names an upload may take.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/screen_flow.h"
#include "core/screen_record.h"
#include "files/data_file_check.h"
#include "host/host_paths.h"
#include "web/src/data_directory.h"

namespace {

// Record 1 and the most blocks its links can announce: no data file the
// reader takes is longer.
constexpr std::size_t kLargestDataFileBytes = (1 + kMaxChainBlocks) * kBufferBytes;

std::string pageFacts() {
    std::string facts = "{\"dataDirectory\":\"";
    facts += web::kDataDirectory;
    facts += "\",\"largestDataFileBytes\":" + std::to_string(kLargestDataFileBytes) + ",\"screens\":{";
    const std::pair<Screen, const char*> screens[] = {
        {kQuit, "quit"}, {kViewScreen, "view"}, {kInfoScreen, "info"}, {kFileScreen, "file"}};
    for (const auto& [number, name] : screens) {
        if (number != kQuit) facts += ',';
        facts += "\"" + std::to_string(number) + "\":\"" + name + "\"";
    }
    return facts + "}}";
}

// The next code point of UTF-8 `text` from `at`, or -1 for bytes that are not
// UTF-8 (overlong forms and surrogates included).
long nextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    long codePoint = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return -1;
    }
    if (at + length > text.size()) return -1;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return -1;
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    const long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return -1;
    at += length;
    return codePoint;
}

bool isControl(long c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
// The marks and overrides that change the order in which text is shown.
bool changesDirection(long c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}
bool isInvisible(long c) { return (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF; }

// The page's keyboard gives the program ASCII only, so an upload takes the
// names the FILE screen can type for R: ASCII DOS names with .vrn.
std::string uploadNameFault(std::string_view name) {
    bool ascii = true;
    for (std::size_t at = 0; at < name.size();) {
        const long c = nextCodePoint(name, at);
        if (c < 0) return "its name is not valid text";
        if (isControl(c)) return "its name holds a control character";
        if (changesDirection(c)) return "its name holds a character that changes the writing direction";
        if (isInvisible(c)) return "its name holds an invisible character";
        if (c >= 0x80) ascii = false;
    }
    if (!ascii) return "the FILE screen types only ASCII letters, digits and signs in a name";
    if (name.size() < 5 || !host::endsWithIgnoringCase(name, ".vrn")) return "not a data file NAME.VRN";
    if (!host::isDosName(name.substr(0, name.size() - 4)))
        return "not a DOS name: 1 to 8 letters, digits or ! # $ % & ' ( ) - @ ^ _ ` { } ~ before .vrn";
    return {};
}

}  // namespace

extern "C" {

// The facts as JSON; the text lasts as long as the program.
EMSCRIPTEN_KEEPALIVE const char* vornax_page_facts() {
    static const std::string facts = pageFacts();
    return facts.c_str();
}

// "" when an upload may take `name` (UTF-8), else why not; the text lasts
// until the next call.
EMSCRIPTEN_KEEPALIVE const char* vornax_upload_name_fault(const char* name) {
    static std::string fault;
    fault = uploadNameFault(name != nullptr ? name : "");
    return fault.c_str();
}

}  // extern "C"
