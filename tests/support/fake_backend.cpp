/*
 * Plays the user, the clock and the speaker for code under test. Keys wait in two queues, one in
 * typing order and one by poll number, and nextEvent picks from them at each request; only when
 * both are empty do the window-closing flags and whenKeysRunOut decide. Time moves only through
 * sleeps and tones, so a test runs without real waiting.
 */
#include "tests/support/fake_backend.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "pc/test_hooks.h"

void FakeBackend::type(std::vector<Key> keys) {
    typed_ = std::move(keys);
    // The new list replaces whatever was not yet delivered; keys set for a given poll stay
    // pending.
    nextTyped_ = 0;
    ranOutOfKeys = false;
}

void FakeBackend::keyAtPoll(int poll, std::uint8_t character, std::uint8_t scanCode) {
    if (poll > 0) pending_.push_back({poll, {character, scanCode}});
}

void FakeBackend::keysAtPolls(const std::vector<KeyAtPoll>& keys) {
    for (const KeyAtPoll& k : keys) keyAtPoll(k.poll, k.character, k.scanCode);
}

void FakeBackend::resetCounts() {
    polls = beeps = presents = 0;
    dacAtPresent.clear();
}

void FakeBackend::present(const pc::Adapter& adapter) {
    ++presents;
    if (captureDac) {
        Dac copy;
        std::memcpy(copy.data(), adapter.dac, copy.size());
        dacAtPresent.push_back(copy);
    }
}

pc::InputEvent FakeBackend::nextEvent(pc::InputNeed need) {
    ++polls;
    // Every request ages all the pending keys, whatever it then returns. A key given for poll 1
    // drops to 0 here and is due at once; one for poll 3 is due at the third request. Of two keys
    // due together, the one added first goes now and the other, by then below 0, at the next
    // request.
    for (Pending& p : pending_) --p.pollsLeft;
    const auto earliest = std::min_element(
        pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) { return a.pollsLeft < b.pollsLeft; });
    const bool keyDue = earliest != pending_.end() && earliest->pollsLeft <= 0;

    pc::InputEvent event;
    const auto giveKey = [&event](const Key& key) {
        event.kind = pc::InputEvent::Kind::Key;
        event.character = key.character;
        event.scanCode = key.scanCode;
    };
    if (keyDue) {
        giveKey(earliest->key);
        pending_.erase(earliest);
    } else if (nextTyped_ < typed_.size()) {
        giveKey(typed_[nextTyped_++]);
    } else if (earliest != pending_.end()) {
        // A key is still to come: a read waits for it, a poll sees nothing yet.
        if (need == pc::InputNeed::Waiting) {
            giveKey(earliest->key);
            pending_.erase(earliest);
        }
    } else if (need != pc::InputNeed::BusyPoll && closeWindowWhenIdle) {
        event.kind = pc::InputEvent::Kind::Quit;
    } else if (need == pc::InputNeed::BusyPoll && closeWindowWhenBusy) {
        event.kind = pc::InputEvent::Kind::Quit;
    } else if (need == pc::InputNeed::Waiting) {
        switch (whenKeysRunOut) {
            case WhenKeysRunOut::Nothing: break;
            case WhenKeysRunOut::Escape: giveKey({0x1B, 0}); break;
            case WhenKeysRunOut::NoteAndLeave:
                ranOutOfKeys = true;
                // Enter goes first, to finish a line that is being typed; the next read gets Q.
                giveKey({static_cast<std::uint8_t>(enterNext_ ? 13 : 'Q'), 0});
                enterNext_ = !enterNext_;
                break;
        }
    }
    return event;
}

void FakeBackend::sleepMicros(std::uint64_t micros) {
    if (onSleep) onSleep(micros);
    now += micros;
}

void FakeBackend::tone(int hertz, int milliseconds) {
    if (hertz == 880 && milliseconds == 400) ++beeps;
    if (tonesTakeTime) now += static_cast<std::uint64_t>(milliseconds) * 1000;
}

FakeBackend& installFakeBackend() {
    static std::unique_ptr<FakeBackend> current;
    auto next = std::make_unique<FakeBackend>();
    // The new backend is installed before the assignment below destroys the old one, so the
    // installed backend is never a dead object. References from an earlier call dangle afterwards.
    pc::installBackend(*next);
    current = std::move(next);
    pc::testing::resetInput();
    return *current;
}

std::vector<FakeBackend::Key> typed(const std::string& text) {
    std::vector<FakeBackend::Key> keys;
    for (char c : text) keys.push_back({static_cast<std::uint8_t>(c), 0});
    keys.push_back({13, 0});
    return keys;
}
