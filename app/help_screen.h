/*
 * Waits for one key, then restores video mode, palette and picture.
 */
#pragma once

void showHelp();
