// Tells the page what the program shows whenever that changes, so that the
// page's hint, on-screen keys and typing follow the program's screens.
#pragma once

namespace web {

// Called each time the program asks for input while idle: the page hears of
// a changed screen, text or graphics, frame cursor, line entry or picture.
void tellScreenChanges();

}  // namespace web
