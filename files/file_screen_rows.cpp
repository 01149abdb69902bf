/*
 * Turns a byte count and a list of names into rows of text, without drawing anything. A name takes
 * a 10-column slot, so a full row is 80 columns wide until trimming cuts its closing blanks.
 */
#include "files/file_screen_rows.h"

#include "pc/text_format.h"

namespace {
constexpr int kNamesPerRow = 8;
constexpr std::size_t kSlotColumns = 10;
constexpr std::size_t kRowColumns = 79;  // the 80th would move the cursor on

std::string slot(const std::string& name) { return rightAligned(name, 8) + "  "; }

std::string trimmed(std::string row) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
}
}  // namespace

std::string freeSpaceText(std::uint64_t freeBytes) {
    static constexpr char kUnits[] = "KMGTPE";
    std::uint64_t amount = freeBytes / 1024;
    std::size_t unit = 0;
    // 20971520 K becomes 20480 M and then 20 G. sizeof counts the closing NUL, hence the - 1 that
    // stops the unit at E.
    while (amount > 9999 && unit + 1 < sizeof kUnits - 1) {
        amount /= 1024;
        ++unit;
    }
    return formatInt(static_cast<long>(amount), 4) + " " + kUnits[unit] + " bytes free";
}

std::vector<std::string> listingRows(const std::vector<std::string>& names, int rows) {
    std::vector<std::string> out;
    if (rows <= 0) return out;
    const std::size_t capacity = static_cast<std::size_t>(rows) * kNamesPerRow;
    std::size_t shown = names.size();
    std::string more;
    if (names.size() > capacity) {
        // The last row gives up as many names as its note needs.
        shown = capacity - kNamesPerRow;
        // Tries 7 names on the last row, then fewer, until the note fits. For 100 names in 10
        // rows, 72 fill nine rows; 7 more would need 70 + 15 columns, but 6 need 60 + 15, so 78
        // are shown and the note says 22.
        for (std::size_t onLast = kNamesPerRow; onLast-- > 0;) {
            more = "... and " + std::to_string(names.size() - shown - onLast) + " more";
            if (onLast * kSlotColumns + more.size() <= kRowColumns) {
                shown += onLast;
                break;
            }
        }
    }
    for (std::size_t first = 0; first < shown; first += kNamesPerRow) {
        std::string row;
        for (std::size_t k = first; k < shown && k < first + kNamesPerRow; ++k) row += slot(names[k]);
        out.push_back(row);
    }
    if (!more.empty()) {
        // A new row is needed only if no name was left beside the note. Trimming waits until after
        // this, so the last slot's blanks separate name and note.
        if (out.size() < static_cast<std::size_t>(rows)) out.emplace_back();
        out.back() += more;
    }
    for (std::string& row : out) row = trimmed(std::move(row));
    return out;
}
