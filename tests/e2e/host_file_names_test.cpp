// Names between the PC and the host: one character set both ways (the PC's
// characters from 80h up are UTF-8 on the host), W's extension, and the
// folder the menu entries start the programs in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/host_shell.h"
#include "tests/support/headless_run.h"
#include "tests/support/render_support.h"

namespace {

namespace fs = std::filesystem;

// ---- one character set ----

// A name vorntool writes is one the program finds and shows as it was typed,
// and a name the PC's characters cannot hold is refused with the reason.
TEST(HostNames, AHostNameIsThePcNameInUtf8BothWays) {
    TempDir dir;
    renderInto(dir, "CAFÉ.vrn");
    const ToolRun info = runVorntool({"info", "CAFÉ.vrn"}, dir.path());
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("\"CAFÉ\""), std::string::npos) << info.out;
    const HeadlessRun read =
        runHeadless(VORN32_PATH, dir.path(), "key F\nkey R\ntype CAFÉ\nkey Enter\nkey F\nsnap file\nkey Q\n");
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(countLines(read.log, "open CAFÉ.vrn"), 1) << read.log;
    const std::string screen = readTextFile(dir.file("file.txt"));
    EXPECT_NE(screen.find("CAFÉ ←"), std::string::npos) << screen;    // the lineage, as typed
    EXPECT_NE(screen.find("    CAFÉ"), std::string::npos) << screen;  // the listing
    struct Refused {
        std::string name, reason;
    };
    for (const Refused& r : std::vector<Refused>{{"NOËL.vrn", "Ë (U+00CB) is not in the PC's character set"},
                                                 {"€.vrn", "€ (U+20AC) is not in the PC's character set"},
                                                 {"CAF\x90.vrn", "the name is not UTF-8"}}) {
        const ToolRun run = runVorntool({"render", "--build", "32", "--mode", "3", "--method", "real", "--max", "40",
                                         "--center", "-0.5,0", "--length", "3", "-o", r.name},
                                        dir.path());
        EXPECT_EQ(run.exitCode, 2) << r.name << run.err;
        EXPECT_NE(run.err.find("-o " + r.name + ": " + r.reason), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir.file(r.name)));
    }
}

// ---- W's extension ----

TEST(HostNames, WCountsTheNameWithoutItsExtension) {
    struct Case {
        std::string typed, file;  // file: empty when W refuses the name
    };
    const std::vector<Case> cases = {
        {"ABCDEFGH.VRN", "ABCDEFGH.vrn"}, {"foo.vrn", "foo.vrn"}, {"Bar.Vrn", "Bar.vrn"}, {"ABCDEFGHI.VRN", ""},
        {"ABCDEFGHIJ", "ABCDEFGH.vrn"},  // without it, cut as DOS cuts
    };
    for (const Case& c : cases) {
        TempDir dir;
        const HeadlessRun run =
            runHeadless(VORN32_PATH, dir.path(), "key G\nkey F\nkey W\ntype " + c.typed + "\nkey Enter\nkey Q\n");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string afterName = logAfter(run.log, "key 0Dh");
        if (c.file.empty()) {
            EXPECT_EQ(afterName.rfind("beep\n", 0), 0u) << c.typed << afterName;
            EXPECT_EQ(afterName.find("create"), afterName.find("create temp.vrn")) << afterName;
        } else {
            EXPECT_EQ(afterName.rfind("create " + c.file + "\nsaved " + c.file + "\n", 0), 0u) << c.typed << afterName;
        }
    }
    // R takes the extension off the same way.
    TempDir dir;
    renderInto(dir, "foo.vrn");
    const HeadlessRun read = runHeadless(VORN32_PATH, dir.path(), "key F\nkey R\ntype FOO.VRN\nkey Enter\nkey Q\n");
    EXPECT_EQ(countLines(read.log, "open foo.vrn"), 1) << read.log;
}

// ---- the menu entries ----

// The words of a desktop entry's Exec line, unquoted as a menu does.
std::vector<std::string> execWords(const std::string& desktopFile) {
    std::ifstream in(desktopFile);
    std::string line;
    while (std::getline(in, line) && line.rfind("Exec=", 0) != 0) {}
    std::vector<std::string> words(1);
    bool inQuotes = false;
    for (std::size_t i = 5; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes && c == '\\' && i + 1 < line.size()) {
            words.back() += line[++i];
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ' ' && !inQuotes) {
            if (!words.back().empty()) words.emplace_back();
        } else {
            words.back() += c;
        }
    }
    return words;
}

// Started by a menu whose own folder is elsewhere, each program writes its
// temp.vrn into the home folder, as the user's guide says.
TEST(HostNames, TheMenuEntriesStartTheProgramsInTheHomeFolder) {
    for (const std::string& program : {std::string("vorn32"), std::string("vorn16")}) {
        TempDir dir;
        for (const char* folder : {"home", "menu", "bin"}) fs::create_directory(dir.file(folder));
        writeTextFile(dir.file("s.txt"), "key G\nkey Q\n");
        // The installed program, as the menu finds it on the PATH; headless, for the test.
        const std::string built = program == "vorn32" ? VORN32_PATH : VORN16_PATH;
        writeTextFile(dir.file("bin/" + program),
                      "#!/bin/sh\nexec '" + built + "' --headless --script '" + dir.file("s.txt") + "'\n");
        fs::permissions(dir.file("bin/" + program), fs::perms::owner_all);
        std::string command =
            "cd menu && HOME='" + dir.file("home") + "' PATH='" + dir.file("bin") + "':\"$PATH\" exec";
        for (const std::string& word :
             execWords(std::string(VORNAX_SOURCE_DIR) + "/packaging/org.vornax." + program + ".desktop"))
            command += " '" + word + "'";
        writeTextFile(dir.file("menu.sh"), command + "\n");
        const Shell run = shell(dir, "bash menu.sh");
        EXPECT_EQ(run.exitCode, 0) << program << run.err;
        EXPECT_TRUE(fs::exists(dir.file("home/temp.vrn"))) << program;
        EXPECT_FALSE(fs::exists(dir.file("menu/temp.vrn"))) << program;
    }
}

}  // namespace
