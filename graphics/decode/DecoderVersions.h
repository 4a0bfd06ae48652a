// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The name and version of each picture library the decoders run on, as the
// program was built or, where the library can tell, as it runs.
QList<QPair<QString, QString>> DecoderLibraryVersions();
