#pragma once

#include <functional>

// A long operation reports how far it has got: a transfer, the image
// address it has reached; other work, a bar position 0..100. The one who
// shows it knows which.
using ProgressFn = std::function<void(int)>;
