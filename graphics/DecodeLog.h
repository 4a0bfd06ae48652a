// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Why a picture did not read: its path, the status and the decoding library's own
// message. Off unless turned on, as with QT_LOGGING_RULES="imbrivo.decode.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcDecode)
