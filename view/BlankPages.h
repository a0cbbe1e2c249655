#pragma once

#include "base/Progress.h"
#include "view/HexPage.h"

#include <vector>

// Rebuilds pages as blank images (every byte FF) of `size` bytes, one line at
// a time in every page, telling the progress L * 800 / size after line L.
// The caret of each page ends at the end of its text.
void BuildBlankPages(const std::vector<HexPage*>& pages, int size, const ProgressFn& progress);
