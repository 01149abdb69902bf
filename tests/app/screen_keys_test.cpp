// The keys of every screen come from the screens' key tables, once each, and
// the man page lists every one of them in its screen's section.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/screen_keys.h"
#include "core/screen_flow.h"

namespace {

std::string manPage() {
    std::ifstream in(std::string(VORNAX_SOURCE_DIR) + "/docs/man/vorn32.1.in");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of ".SS TITLE" up to the next section.
std::string section(const std::string& page, const std::string& title) {
    const std::size_t start = page.find(".SS " + title + "\n");
    if (start == std::string::npos) return {};
    const std::size_t end = page.find("\n.S", start + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A key is listed when its name stands as a word of its own (an arrow key
// where the section speaks of the arrows).
bool lists(const std::string& text, const std::string& name) {
    if (name == "Left" || name == "Right" || name == "Up" || name == "Down")
        return text.find("arrow") != std::string::npos;
    const auto partOfWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+'; };
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const bool startsWord = at == 0 || !partOfWord(text[at - 1]);
        const bool endsWord = at + name.size() == text.size() || !partOfWord(text[at + name.size()]);
        if (startsWord && endsWord) return true;
    }
    return false;
}

TEST(ScreenKeys, EachScreenHasItsKeysOnceAndTheManPageListsThemAll) {
    const std::string page = manPage();
    ASSERT_FALSE(page.empty()) << "docs/man/vorn32.1.in cannot be read";
    const struct {
        std::uint8_t screen;
        const char* title;
        std::size_t atLeast;
    } screens[] = {{kInfoScreen, "INFO screen", 11}, {kViewScreen, "VIEW screen", 30}, {kFileScreen, "FILE screen", 6}};
    for (const auto& s : screens) {
        const std::string text = section(page, s.title);
        ASSERT_FALSE(text.empty()) << "the man page has no section " << s.title;
        const std::vector<ScreenKey> keys = screenKeys(s.screen);
        EXPECT_GE(keys.size(), s.atLeast) << s.title;
        std::set<std::string> names;
        for (const ScreenKey& key : keys) {
            const std::string name = keyName(key);
            EXPECT_TRUE(names.insert(name).second) << s.title << ": " << name << " twice";
            EXPECT_TRUE(lists(text, name)) << "the man page's " << s.title << " does not list " << name;
        }
    }
    EXPECT_TRUE(screenKeys(kQuit).empty());
}

TEST(ScreenKeys, KeysAreNamedAsTheManPageWritesThem) {
    std::set<std::string> view;
    for (const ScreenKey& key : screenKeys(kViewScreen)) view.insert(keyName(key));
    for (const char* name : {"C", "M", "5", "Left", "PgUp", "PgDn", "F1", "Ctrl+PrtSc", "Esc", "H"})
        EXPECT_TRUE(view.count(name)) << name;
    std::set<std::string> line;
    for (const ScreenKey& key : lineEntryKeys()) line.insert(keyName(key));
    EXPECT_EQ(line, (std::set<std::string>{"Enter", "Backspace", "Esc"}));
}

}  // namespace
