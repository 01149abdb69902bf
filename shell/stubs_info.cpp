// STUB: replaced by the INFO screen.
#include "shell/info_screen.h"

void runInfoScreen() {}
void paintInfoField(int, int) {}
std::string formatMagnification(double) { return {}; }
