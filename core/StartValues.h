#pragma once

#include <QString>

struct JobSettings;

// The file-name prefix every start begins with: the design text of txtFileName.
inline const QString DefaultFileNamePrefix = QStringLiteral("QZPic");

// Gives the record the values every start begins with, apart from the two
// folders, which depend on where the program runs.
void SetStartValues(JobSettings &settings);
