#pragma once

#include <span>

#include "app/view_key.h"

// The table, in the order of the help page.
std::span<const ViewKey> viewKeys();

void runViewScreen();
// Makes the frame under the cursor the current frame and generates it; a
// frame that would not be finite is refused with a beep (false).
bool magnify();
// True while the VIEW screen generates a picture ("G", "M" or on entry):
// the picture is then incomplete although pictureValid is already set.
bool generationRunning();
// Called after each generation that ends with a complete picture; none at
// start. The web edition keeps the picture there, since its tab can end at
// any moment.
void setPictureCompletedHook(void (*hook)());
