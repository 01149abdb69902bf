// STUB: replaced by the row renderer.
#include "display/row_renderer.h"

void plotRow(std::uint16_t&, std::uint16_t) {}
void redrawPicture() {}
