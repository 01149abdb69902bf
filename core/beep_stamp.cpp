#include "core/beep_stamp.h"

#include "pc/pc.h"

void beep() { pc::tone(880, 400); }

void takeStamp(DateStamp& stamp) {
    const pc::DosTime time = pc::getTime();
    const pc::DosDate date = pc::getDate();
    // Byte 0 holds year - 1900 in an unsigned byte, which ends with 2155; later
    // years are kept at 255 rather than wrapping back to 1900.
    const int yearByte = date.year < 1900 ? 0 : (date.year > 2155 ? 255 : date.year - 1900);
    stamp.year = static_cast<std::uint8_t>(yearByte);
    stamp.month = date.month;
    stamp.day = date.day;
    stamp.hour = time.hour;
    stamp.minute = time.minute;
    stamp.second = time.second;
}
