#pragma once

void runViewScreen();
void magnify();
