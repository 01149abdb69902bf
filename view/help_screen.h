/*
 * Declares the help screen's entry point, which takes no arguments.
 */
#pragma once

void showHelp();
