// Progress of a long render on stderr, when stderr is a terminal: the
// generation looks at the keyboard once after every row, so each of its
// polls is one more row done.
#pragma once

#include <memory>

#include "pc/backend.h"

namespace render {

// Passes everything to `inner` and counts the polls made while `rows` > 0.
class ProgressBackend final : public pc::Backend {
public:
    explicit ProgressBackend(pc::Backend& inner);
    ~ProgressBackend() override;

    // Starts counting rows of a picture of `rows` rows; 0 stops and clears the line.
    void follow(int rows);

    void attach(const pc::Adapter& adapter) override { inner_.attach(adapter); }
    void present(const pc::Adapter& adapter) override { inner_.present(adapter); }
    pc::InputEvent nextEvent(pc::InputNeed need) override;
    std::uint64_t monotonicMicros() override { return inner_.monotonicMicros(); }
    pc::WallTime localTime() override { return inner_.localTime(); }
    void sleepMicros(std::uint64_t micros) override { inner_.sleepMicros(micros); }
    void tone(int hertz, int milliseconds) override { inner_.tone(hertz, milliseconds); }

private:
    pc::Backend& inner_;
    bool terminal_;
    int rows_ = 0;
    int done_ = 0;
    int shownPercent_ = -1;
};

}  // namespace render
