#pragma once

#include "cli/Options.h"

// batch check JOB, batch ledger JOB: a batch job's next units as they
// would be stamped, and its ledger's units.
int BatchCommand(const Options& o, const QByteArray& what, const QByteArray& job);
