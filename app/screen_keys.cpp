/*
 * Gathers the key lists of the screens into one ScreenKey form and turns such a key into its
 * printed name. INFO and FILE hand over their own lists, while the VIEW table is converted row by
 * row and loses the rows that carry no key.
 */
#include "app/screen_keys.h"

#include "app/file_screen.h"
#include "app/info_screen.h"
#include "app/view_screen.h"
#include "core/scan_codes.h"
#include "core/screen_flow.h"

std::vector<ScreenKey> screenKeys(std::uint8_t screen) {
    switch (screen) {
        case kInfoScreen: return infoScreenKeys();
        case kFileScreen: return fileScreenKeys();
        case kViewScreen: {
            // F1 and "4" come through with a null label, since only the key itself is tested here.
            std::vector<ScreenKey> keys;
            // Rows with the character 0 are help lines only.
            for (const ViewKey& row : viewKeys())
                if (row.key != 0 || row.extended) keys.push_back({row.key, row.extended, row.label});
            return keys;
        }
        default: return {};
    }
}

std::vector<ScreenKey> lineEntryKeys() {
    return {{kCharEnter, false, "done"}, {kCharBackspace, false, "back"}, {kCharEscape, false, "clear"}};
}

// Every case of the first switch returns, so the second sees extended keys only; one number can
// mean a character there and a scan code here.
std::string keyName(const ScreenKey& key) {
    if (!key.extended) {
        switch (key.key) {
            case kCharBackspace: return "Backspace";
            case kCharEnter: return "Enter";
            case kCharEscape: return "Esc";
            default: return std::string(1, static_cast<char>(key.key));
        }
    }
    switch (key.key) {
        case kScanF1: return "F1";
        case kScanUp: return "Up";
        case kScanPgUp: return "PgUp";
        case kScanLeft: return "Left";
        case kScanRight: return "Right";
        case kScanDown: return "Down";
        case kScanPgDn: return "PgDn";
        case kScanCtrlPrtSc: return "Ctrl+PrtSc";
        default: return "scan code " + std::to_string(key.key);
    }
}
