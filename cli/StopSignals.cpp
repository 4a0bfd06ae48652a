// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/StopSignals.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t caught = 0;

void Catch(int signal)
{
    caught = signal;
}
}

void CatchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = Catch;
    // Reads and writes in progress go on; the run looks at the flag between pictures.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int CaughtStopSignal()
{
    return caught;
}
