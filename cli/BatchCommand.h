#pragma once

#include "cli/Options.h"

// batch check JOB, batch ledger JOB, batch run JOB: a batch job's next units as they
// would be stamped, and its ledger's units.
int BatchCommand(const Options& o, const QByteArray& what, const QByteArray& job);
struct Job;
// batch run JOB: the units on the chips put on one after another.
int BatchRun(const Options& o, const Job& job);
