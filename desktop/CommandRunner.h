// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What a finished command reports.
struct CommandResult
{
    bool ok = false;      // it ran and exited with 0
    QString output;       // what it wrote to its standard output
    bool started = false; // false when the program could not be started at all
};

// Runs another program and waits for it.
class CommandRunner
{
public:
    virtual ~CommandRunner() = default;
    virtual CommandResult Run(const QString &program, const QStringList &arguments) = 0;
};
