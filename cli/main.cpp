// burnwick-cli: reads, writes and verifies chips from the command line.
#include "base/Translation.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Messages.h"
#include "cli/Options.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {

void OnInterrupt(int) { CliInterrupt = 1; }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The messages are English whatever the system's language.
    InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sa.sa_flags = SA_RESETHAND; // a second Ctrl-C ends the program at once
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    CliArguments.assign(argv + 1, argv + argc);
    const ParsedArguments p = ParseArguments(CliArguments);
    switch (p.What) {
    case ParsedArguments::Outcome::Help:
        std::fputs(UsageText().c_str(), stdout);
        return kDone;
    case ParsedArguments::Outcome::Version:
        std::printf("burnwick-cli %s\n", BURNWICK_VERSION);
        return kDone;
    case ParsedArguments::Outcome::Usage:
        // The reason and where the rest is: the whole help would scroll it away.
        Err(QStringLiteral("burnwick-cli: ") + p.Why);
        Err(QStringLiteral("burnwick-cli: burnwick-cli --help lists the commands and options"));
        return kUsage;
    case ParsedArguments::Outcome::Run: break;
    }
    return RunCommand(p.Opts);
}
