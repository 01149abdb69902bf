/*
 * Runs key commands until one moves screenState away from kFileScreen.
 */
#pragma once

void runFileScreen();
