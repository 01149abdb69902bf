#pragma once

void runViewScreen();
void magnify();
// True while the VIEW screen generates a picture ("G", "M" or on entry):
// the picture is then incomplete although pictureValid is already set.
bool generationRunning();
