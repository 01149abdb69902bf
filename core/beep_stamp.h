// The two small operations several screens share.
#pragma once

#include "core/screen_record.h"

// 880 Hz for 400 ms; returns after the tone.
void beep();
// Fills a DateStamp from the DOS clock: time first, then date.
void takeStamp(DateStamp& stamp);
