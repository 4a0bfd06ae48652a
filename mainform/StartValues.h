// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/JpegOutput.h"

struct JobSettings;

// Gives the record the values every start begins with, apart from the two
// folders, which depend on where the program runs.
void SetStartValues(JobSettings &settings);
