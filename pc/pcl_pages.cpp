#include "pc/pcl_pages.h"

namespace pc {

bool PclPageScanner::take(std::uint8_t byte) {
    switch (state) {
        case State::Data:
            if (--dataLeft == 0) state = afterData;
            return false;
        case State::Escape:
            // ESC followed by a character from 21h to 2Fh starts a
            // parameterised command; anything else is a two-character command.
            state = (byte >= 0x21 && byte <= 0x2F) ? State::Group : State::Text;
            return false;
        case State::Group:
            state = State::Value;
            value = 0;
            return false;
        case State::Value:
            if (byte >= '0' && byte <= '9') {
                if (value < 100000000) value = value * 10 + (byte - '0');
                return false;
            }
            if (byte == '+' || byte == '-' || byte == '.') return false;
            if (byte >= 0x60 && byte <= 0x7E) {  // lower case: another parameter follows
                const long count = value;
                value = 0;
                if (byte == 'w' && count > 0) {
                    dataLeft = static_cast<std::size_t>(count);
                    afterData = State::Value;
                    state = State::Data;
                }
                return false;
            }
            if (byte >= 0x40 && byte <= 0x5E) {  // upper case ends the command
                if (byte == 'W' && value > 0) {
                    dataLeft = static_cast<std::size_t>(value);
                    afterData = State::Text;
                    state = State::Data;
                } else {
                    state = State::Text;
                }
                return false;
            }
            state = State::Text;  // not part of a command: read it as text
            return take(byte);
        case State::Text:
            if (byte == 0x1B) {
                state = State::Escape;
                return false;
            }
            return byte == 0x0C;
    }
    return false;
}

}  // namespace pc
