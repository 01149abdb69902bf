// A backend's queue of input events: key presses as the keyboard BIOS takes
// them (its 15-key buffer for a held key) and mouse motion joined up.
#include "pc/event_queue.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using pc::BiosKey;
using pc::InputEvent;

TEST(EventQueue, AHeldKeyStopsAtFifteenWaitingKeysAndKeysPressedOneByOneAreAllKept) {
    std::deque<InputEvent> events;
    pc::queueMouseMotion(events, 3, 4, 0);  // not a key: it takes no room
    pc::queueBiosKey(events, {BiosKey::Kind::Extended, 0x4D}, false);
    for (int i = 0; i < 20; ++i) pc::queueBiosKey(events, {BiosKey::Kind::Extended, 0x4D}, true);
    ASSERT_EQ(events.size(), 16u);
    EXPECT_EQ(events[1].kind, InputEvent::Kind::Key);
    EXPECT_EQ(events[1].character, 0);
    EXPECT_EQ(events[1].scanCode, 0x4D);
    for (int i = 0; i < 3; ++i) pc::queueBiosKey(events, {BiosKey::Kind::Character, 'm'}, false);
    ASSERT_EQ(events.size(), 19u);
    EXPECT_EQ(events.back().character, 'm');
    EXPECT_EQ(events.back().scanCode, 0);
    // Once the program has taken one, the held key comes again.
    events.pop_front();
    events.pop_front();
    pc::queueBiosKey(events, {BiosKey::Kind::Extended, 0x4D}, true);
    EXPECT_EQ(events.size(), 17u);
    pc::queueBiosKey(events, {BiosKey::Kind::Extended, 0x4D}, true);
    EXPECT_EQ(events.size(), 17u);
}

TEST(EventQueue, AKeyTheBiosHasNoCodeForIsDropped) {
    std::deque<InputEvent> events;
    pc::queueBiosKey(events, BiosKey{}, false);
    EXPECT_TRUE(events.empty());
}

}  // namespace
