// The web page's backend: the emulated display drawn into the page's canvas
// at its own size, keys and pointer motion handed in by the page's event
// handlers, the speaker through Web Audio, time from the browser. Waits give
// the browser its turn (the program runs as one asynchronous task).
#pragma once

#include <cstdint>
#include <memory>

#include "pc/backend.h"
#include "pc/backends/web/key_map.h"

namespace pc::web {

std::unique_ptr<Backend> makeWebBackend();

// ---- from the page's event handlers (they never run inside the program) ----
// A key press; `repeat` for one the browser repeats while the key is held.
void queueKey(const BiosKey& key, bool repeat);
// Pointer motion while the pointer is locked to the display: `dx`, `dy` in
// the page's pixels, over a display shown `shownWidth` x `shownHeight` of them.
void queueMotion(double dx, double dy, double shownWidth, double shownHeight);
// Motion of `dx`, `dy` mickeys with the buttons held now.
void queueMickeys(int dx, int dy);
// The buttons held now: bit 0 left, bit 1 right.
void queueButtons(std::uint8_t buttons);
// The page is being closed: the program's next input is its end.
void queueQuit();

// Called each time the program asks for input while idle (it waits for a key
// or polls with nothing drawn, played or printed since its previous poll):
// whatever it was doing is finished then.
void setIdleHook(void (*hook)());

// True while the program is idle: it waits for a key, or polls the keyboard
// and the mouse with nothing else to do (what it drew is shown then), and
// has taken all input handed in.
bool programIdle();

// ---- from the program's long computations ----
// Gives the browser its turn when about 30 ms have passed since the last one.
void yieldIfDue();

// After this, waits, sleeps and tones return at once: the page is going away
// and nothing may wait for the browser any more.
void stopWaiting();

}  // namespace pc::web
