/*
 * Declares a CommandRunner that overrides Run for a program and its arguments.
 */
#pragma once

#include "platform/CommandRunner.h"

class ProcessCommandRunner : public CommandRunner
{
public:
    CommandResult Run(const QString &program, const QStringList &arguments) override;
};
