// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/CommandRunner.h"

// Runs commands as child processes, giving up after ten seconds per wait.
class ProcessCommandRunner : public CommandRunner
{
public:
    CommandResult Run(const QString &program, const QStringList &arguments) override;
};
