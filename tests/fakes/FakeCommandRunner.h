// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/CommandRunner.h"

#include <QHash>
#include <QList>

// Records the commands instead of running them. Each succeeds, with the
// output set for its program, unless its program is among the failing ones
// (it runs and exits with an error) or the missing ones (it cannot be started).
class FakeCommandRunner : public CommandRunner
{
public:
    CommandResult Run(const QString &program, const QStringList &arguments) override
    {
        commands.append(QStringList{program} + arguments);
        if (missing.contains(program))
            return {};
        return {!failing.contains(program), outputs.value(program), true};
    }

    QList<QStringList> commands;
    QHash<QString, QString> outputs;
    QStringList failing;
    QStringList missing;
};
