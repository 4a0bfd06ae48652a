// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/DecodeLog.h"

// Failures are logged as information, below the level shown by default: silent until turned on.
Q_LOGGING_CATEGORY(lcDecode, "imbrivo.decode", QtWarningMsg)
