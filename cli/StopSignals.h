// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// SIGINT and SIGTERM ask the run to stop after the picture in hand, which is
// then finished or discarded, never left half-written.

// Catches both signals from now on.
void CatchStopSignals();

// The signal caught, or 0.
int CaughtStopSignal();
