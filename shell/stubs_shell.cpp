// STUB: replaced by the main sequence and the INFO screen.
#include "shell/info_screen.h"
#include "shell/startup.h"

bool startUp() { return true; }
int runMainSequence() { return 0; }
void runInfoScreen() {}
void paintInfoField(int, int) {}
std::string formatMagnification(double) { return {}; }
