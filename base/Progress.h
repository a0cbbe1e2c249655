#pragma once

#include <functional>

// A long operation reports how far it has got, as a bar position 0..100.
using ProgressFn = std::function<void(int)>;
