#pragma once

#include "link/Gateway.h"

#include <QString>

// How a connect ended: the step that failed, and why in words.
struct ConnectOutcome {
    enum class Step { Done, Open, GetSettings, SetSettings, Setup };
    Step Failed = Step::Done;
    SetupResult Setup = SetupResult::Ok; // the step of the set-up exchange that failed
    QString Problem; // why the port cannot be had, in words a user can act on; empty where unknown
    QString Reason;  // the system's own reason
    QString Note;    // said on the way, the connect done (a stale lock taken over)
    QString Board;   // the board a set-up that got no answer asks about: "ZT-2295"
    // The port text itself will not do (it names no one board of several):
    // the user's to say which, not the system's.
    bool Usage = false;

    bool Ok() const { return Failed == Step::Done; }
    // The box's text of the failed step (one of the program's own).
    const char* Text() const;
    // A read of the set-up that got no answer: most often no gateway, or
    // one without power.
    bool Unanswered() const
    {
        return Failed == Step::Setup && (Setup == SetupResult::PortcReadFailed || Setup == SetupResult::DdrcReadFailed);
    }
};
