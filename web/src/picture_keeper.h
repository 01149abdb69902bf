// The web edition keeps every complete picture as temp.vrn as soon as its
// generation ends: a tab can be reloaded, closed or discarded at any moment,
// and the last complete picture then comes back at the next start.
#pragma once

namespace web {

// Writes the held picture to temp.vrn through the data-file channel (its
// temporary, then the rename), leaving the held picture's record as it was.
void keepCompletedPicture();

}  // namespace web
