// Finds the ends of pages in a PCL byte stream: a form feed (0Ch) outside
// escape sequences and outside the binary data they announce (ESC *b302W is
// followed by 302 bytes that may hold any value, 0Ch included).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

class PclPageScanner {
public:
    // True when `byte` ends a page.
    bool take(std::uint8_t byte);

private:
    enum class State { Text, Escape, Group, Value, Data };
    State state = State::Text;
    State afterData = State::Text;
    long value = 0;
    std::size_t dataLeft = 0;
};

}  // namespace pc
