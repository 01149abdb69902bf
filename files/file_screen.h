/*
 * Declares the single call through which the FILE screen is run.
 */
#pragma once

void runFileScreen();
