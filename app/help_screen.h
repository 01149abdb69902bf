#pragma once

#include <span>

#include "app/view_key.h"

// The help lines of `keys` on one text page; any key returns to the picture.
void showHelp(std::span<const ViewKey> keys);
