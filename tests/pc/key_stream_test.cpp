// The keyboard character stream and the mouse driver as the program sees them
// through scripted input: extended keys, test without removal, the idle rule,
// "now" and "poll N", virtual time, mouse counters, and a used-up script.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "pc/platform_setup.h"
#include "tests/support/fake_backend.h"
#include "tests/support/shell_support.h"

namespace {

// Polls as a busy program does: something drawn before every poll.
bool busyPoll() {
    pc::displayChanged();
    return pc::keyPressed();
}

std::vector<int> readAll(int count) {
    std::vector<int> characters;
    for (int i = 0; i < count; ++i) characters.push_back(pc::readKey());
    return characters;
}

TEST(KeyStream, ExtendedKeysArriveAsZeroThenTheScanCode) {
    useScript("key Up\nkey q\nkey F10\nkey CtrlPrtSc\nkey chr:E9\nkey scan:3B\nkey Enter\nkey Esc\n");
    EXPECT_EQ(readAll(12), (std::vector<int>{0, 0x48, 'q', 0, 0x44, 0, 0x72, 0xE9, 0, 0x3B, 13, 27}));
}

TEST(KeyStream, AKeyPressIsTheCharacterOrTheWholeExtendedKey) {
    useScript("key Up\nkey q\nkey F1\n");
    const pc::KeyPress up = pc::readKeyPress();
    EXPECT_TRUE(up.extended);
    EXPECT_EQ(up.code, 0x48);
    const pc::KeyPress q = pc::readKeyPress();
    EXPECT_FALSE(q.extended);
    EXPECT_EQ(q.code, 'q');
    // Its 0 read alone, the scan code is then a character of its own.
    EXPECT_EQ(pc::readKey(), 0);
    const pc::KeyPress scan = pc::readKeyPress();
    EXPECT_FALSE(scan.extended);
    EXPECT_EQ(scan.code, 0x3B);
}

TEST(KeyStream, TestingRemovesNothingAndSeesAnUnreadScanCode) {
    useScript("key PgDn\n");
    EXPECT_EQ(pc::readKey(), 0);
    EXPECT_TRUE(pc::keyPressed());
    EXPECT_TRUE(pc::keyPressed());
    EXPECT_EQ(pc::readKey(), 0x51);
}

TEST(KeyStream, TypeGivesEveryCharacterOfTheRestOfTheLine) {
    useScript("type a b \nkey Tab\n");
    EXPECT_EQ(readAll(5), (std::vector<int>{'a', ' ', 'b', ' ', 9}));
}

TEST(KeyStream, AKeyWaitsUntilTheProgramIsIdle) {
    useScript("key A\n");
    EXPECT_FALSE(busyPoll());
    EXPECT_FALSE(busyPoll());
    EXPECT_TRUE(pc::keyPressed());  // nothing drawn since the last poll
    EXPECT_EQ(pc::readKey(), 'A');
}

TEST(KeyStream, ToneAndPrinterOutputCountAsActivity) {
    useScript("key A\nkey B\n");
    pc::keyPressed();  // the first poll after the start is a busy one
    pc::tone(880, 400);
    EXPECT_FALSE(pc::keyPressed());
    EXPECT_TRUE(pc::keyPressed());
    EXPECT_EQ(pc::readKey(), 'A');
    pc::printerWrite("x", 1);
    EXPECT_FALSE(pc::keyPressed());
    EXPECT_TRUE(pc::keyPressed());
}

TEST(KeyStream, NowAndPollNComeDuringBusyPolls) {
    useScript("key X now\nkey Y poll 3\nkey Z\n");
    EXPECT_TRUE(busyPoll());
    EXPECT_EQ(pc::readKey(), 'X');
    EXPECT_FALSE(busyPoll());
    EXPECT_FALSE(busyPoll());
    EXPECT_TRUE(busyPoll());
    EXPECT_EQ(pc::readKey(), 'Y');
    EXPECT_FALSE(busyPoll());
    EXPECT_EQ(pc::readKey(), 'Z');  // a read waits, and waiting is idle
}

TEST(KeyStream, WaitLetsVirtualTimePassWhenIdle) {
    useScript("wait 1500\nkey A\n");
    EXPECT_FALSE(busyPoll());
    const pc::DosTime before = pc::getTime();  // the test clock: 03:04:05.06
    EXPECT_EQ(before.second, 5);
    EXPECT_EQ(before.hundredths, 6);
    EXPECT_EQ(pc::readKey(), 'A');
    const pc::DosTime after = pc::getTime();
    EXPECT_EQ(after.second, 6);
    EXPECT_EQ(after.hundredths, 56);
    pc::delay(450);
    EXPECT_EQ(pc::getTime().second, 7);
    EXPECT_EQ(pc::getTime().hundredths, 1);
}

TEST(KeyStream, VirtualClockRunsAcrossMidnightIntoTheNextYear) {
    useScript("wait 20\nkey A\n", "1999-12-31T23:59:59.99");
    pc::readKey();
    const pc::DosDate date = pc::getDate();
    const pc::DosTime time = pc::getTime();
    EXPECT_EQ(date.year, 2000);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 1);
    EXPECT_EQ(time.hour, 0);
    EXPECT_EQ(time.second, 0);
    EXPECT_EQ(time.hundredths, 1);
}

TEST(MouseDriver, CountersAddUpAndResetWhenRead) {
    useScript("mouse 5 -3 1\nmouse 2 0 2\nkey A\n");
    EXPECT_EQ(pc::mouseReset(), 2);
    EXPECT_EQ(pc::readKey(), 'A');
    std::int16_t dx = 0, dy = 0;
    pc::mouseMotion(dx, dy);
    EXPECT_EQ(dx, 7);
    EXPECT_EQ(dy, -3);
    EXPECT_EQ(pc::mouseButtons(), 2);
    pc::mouseMotion(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

TEST(MouseDriver, TheProgramTakesASampleBeforeTheNextKeyComes) {
    // A poll loop reads the mouse, then tests the keyboard: the key after a
    // sample must not overtake it.
    useScript("mouse 4 4\nkey A\n");
    pc::keyPressed();                // busy: the start
    EXPECT_FALSE(pc::keyPressed());  // idle: the sample is delivered
    EXPECT_FALSE(pc::keyPressed());  // not idle while the sample may be unread
    std::int16_t dx = 0, dy = 0;
    pc::mouseMotion(dx, dy);
    EXPECT_EQ(dx, 4);
    EXPECT_TRUE(pc::keyPressed());
}

TEST(MouseDriver, WithoutAMouseThereAreNoButtonsAndNoMotion) {
    useScript("mouse 9 9 3\nkey A\n");
    pc::setMouseInstalled(false);
    EXPECT_EQ(pc::mouseReset(), 0);
    pc::readKey();
    std::int16_t dx = 1, dy = 1;
    pc::mouseMotion(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(pc::mouseButtons(), 0);
    pc::setMouseInstalled(true);
}

// The cause a run ends with when `read` leaves it by pc::RunEnds.
template <typename Read>
std::optional<pc::RunEnds::Cause> endOf(Read read) {
    try {
        read();
    } catch (const pc::RunEnds& end) {
        return end.cause;
    }
    return std::nullopt;
}

TEST(KeyStream, AUsedUpScriptEndsAWaitingProgramsRun) {
    useScript("key A\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(endOf([] {
                  pc::readKey();
                  pc::readKey();
              }),
              pc::RunEnds::Cause::InputEnded);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("script is used up while the program waits for input"),
              std::string::npos);
    // An idle poll waits for input as much as a read does.
    useScript("");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(endOf([] {
                  pc::keyPressed();
                  pc::keyPressed();
              }),
              pc::RunEnds::Cause::InputEnded);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("used up"), std::string::npos);
}

// Closing the window unwinds the read: nothing of the PC services ends the process.
TEST(KeyStream, ClosingTheWindowEndsTheRunAsAHostQuit) {
    // The user closes the window at the first request for input.
    FakeBackend& closing = installFakeBackend();
    closing.closeWindowWhenIdle = closing.closeWindowWhenBusy = true;
    EXPECT_EQ(endOf([] { pc::readKey(); }), pc::RunEnds::Cause::HostQuit);
    EXPECT_EQ(endOf([] { pc::keyPressed(); }), pc::RunEnds::Cause::HostQuit);
}

TEST(KeyStream, AUsedUpScriptLetsABusyProgramRunOn) {
    useScript("key A\n");
    EXPECT_EQ(pc::readKey(), 'A');
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(busyPoll());
}

}  // namespace
