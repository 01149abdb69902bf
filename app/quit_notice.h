// A quit that could not keep the picture: the program stays, and the screen
// the user is sent back to says why.
#pragma once

// Noted by the dispatcher when temp.vrn could not be written at a quit.
void notePictureNotKept();
// When noted: beep, " File TEMP could not be written." at (column, row) for
// 3 seconds as the FILE screen shows its failures, then the row is cleared
// from there; the note is then taken.
void showPictureNotKept(int column, int row);
