// The programs in a window: without a display they say so and exit with 1;
// on a display (a virtual X server, when one is installed) a picture is shown
// and closing the window quits as Q does, keeping the picture in temp.vrn.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/headless_run.h"

namespace {

int exitStatusOf(int systemResult) { return WIFEXITED(systemResult) ? WEXITSTATUS(systemResult) : -1; }

TEST(DisplayWindow, WithoutADisplayTheProgramsNameTheProblemAndTheHeadlessOptionAndExitWithOne) {
    for (const char* program : {VORN32_PATH, VORN16_PATH}) {
        TempDir dir;
        const std::string command = "cd '" + dir.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                    "SDL_AUDIODRIVER=dummy '" + program + "' >out.txt 2>err.txt";
        EXPECT_EQ(exitStatusOf(std::system(command.c_str())), 1) << program;
        const std::string err = readTextFile(dir.file("err.txt"));
        EXPECT_NE(err.find("cannot open a window: no display is available"), std::string::npos) << err;
        EXPECT_NE(err.find("--headless"), std::string::npos) << err;
        EXPECT_EQ(readTextFile(dir.file("out.txt")), "");
        EXPECT_FALSE(std::filesystem::exists(dir.file("temp.vrn")));
    }
}

// Without a session directory the display libraries complain before giving
// up; the program's stderr holds only its own two lines.
TEST(DisplayWindow, WithoutADisplayOnlyTheProgramsOwnMessagesReachStderr) {
    TempDir dir;
    const std::string command = "cd '" + dir.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                "-u XDG_RUNTIME_DIR SDL_AUDIODRIVER=dummy '" + VORN32_PATH + "' 2>err.txt";
    EXPECT_EQ(exitStatusOf(std::system(command.c_str())), 1);
    EXPECT_EQ(readTextFile(dir.file("err.txt")),
              "vorn32: cannot open a window: no display is available (neither DISPLAY nor WAYLAND_DISPLAY leads "
              "to one)\n"
              "vorn32: to run without a window use --headless --script FILE\n");
}

// A window start without a sound card: the audio library's list of what it
// tried stays out of sight, and one line of the program's says the beeps are
// silent. (An ALSA device that cannot exist stands in for the missing card.)
TEST(DisplayWindow, AStartWithoutASoundCardSaysSoInOneLine) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    const std::string command = "cd '" + dir.path() +
                                "' && ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=alsa AUDIODEV=vornax_no_such_card " +
                                "xvfb-run -a -s '-screen 0 1280x1024x24' sh -c '" + VORN32_PATH +
                                " --log window.log >window.out 2>window.err & pid=$!; " +
                                "i=0; while [ $i -lt 200 ] && ! grep -q \"^mode 03h\" window.log 2>/dev/null; do " +
                                "sleep 0.05; i=$((i+1)); done; kill -TERM $pid; wait $pid; echo $? >window.rc'";
    ASSERT_EQ(exitStatusOf(std::system(command.c_str())), 0);
    EXPECT_EQ(readTextFile(dir.file("window.rc")), "0\n");
    const std::string err = readTextFile(dir.file("window.err"));
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    EXPECT_EQ(err.rfind("vorn32: no sound device (", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("): the beeps are silent\n"), std::string::npos) << err;
}

TEST(DisplayWindow, ClosingTheWindowKeepsThePictureInTemp) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    // A first picture, kept in temp.vrn by a headless run.
    const HeadlessRun first = runHeadless(VORN32_PATH, dir.path(), "key G\nkey Q\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<unsigned char> kept = readBinaryFile(dir.file("temp.vrn"));
    ASSERT_FALSE(kept.empty());
    std::filesystem::remove(dir.file("temp.vrn"));
    writeTextFile(dir.file("TEMP.VRN"), std::string(kept.begin(), kept.end()));

    // The window opens on the VIEW screen with it; the window manager's close
    // (SDL takes SIGTERM as one) ends the run. The X, D-Bus and OpenGL
    // libraries behind the window keep memory to the end, so a sanitizer
    // build does not count leaks in this run.
    const std::string command =
        "cd '" + dir.path() + "' && ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " +
        "xvfb-run -a -s '-screen 0 1280x1024x24' sh -c '" + VORN32_PATH +
        " --log window.log >window.out 2>window.err & pid=$!; " +
        "i=0; while [ $i -lt 200 ] && [ \"$(grep -c \"^mode 10h\" window.log 2>/dev/null)\" != 2 ]; do " +
        "sleep 0.05; i=$((i+1)); done; sleep 0.3; kill -TERM $pid; wait $pid; echo $? >window.rc'";
    ASSERT_EQ(exitStatusOf(std::system(command.c_str())), 0);
    EXPECT_EQ(readTextFile(dir.file("window.rc")), "0\n") << readTextFile(dir.file("window.err"));
    const std::string log = readTextFile(dir.file("window.log"));
    EXPECT_EQ(countLines(log, "mode 10h"), 2) << log;
    EXPECT_EQ(countLines(log, "quit"), 1) << log;
    EXPECT_EQ(countLines(log, "saved TEMP.VRN"), 1) << log;  // written again, under its old name
    EXPECT_EQ(readBinaryFile(dir.file("TEMP.VRN")), kept) << log;
}

}  // namespace
