// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/RunSetup.h"

#include "cli/CommandLine.h"
#include "engine/BorderList.h"
#include "engine/ProgramFolders.h"
#include "graphics/FileNames.h"
#include "graphics/PathQueries.h"
#include "graphics/Picture.h"

#include <unistd.h>

namespace {
// Empty when the picture at path reads whole, else why not.
QString PictureProblem(const QString &option, const QString &path)
{
    Picture picture = Picture::Load(path);
    GraphicsStatus status = picture.Status();
    if (status == GraphicsStatus::Ok)
        status = picture.Decode(QSize(picture.Width(), picture.Height()));
    if (status == GraphicsStatus::Ok)
        return {};
    return QStringLiteral("%1: cannot read the picture '%2' (code %3)")
        .arg(option, ReportedPath(path))
        .arg(StatusCode(status));
}

// A border given by a name of the lists, or by a file: a name with a "/" or
// ending in ".png" is a file.
QString BorderFile(const QString &border, const ProgramFolders &folders, QString &error)
{
    if (border.contains(QLatin1Char('/')) || border.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return border;
    if (border == NoBorderEntry)
        return {};
    const QStringList lists{folders.data + QStringLiteral("/bk"), folders.userBorders};
    for (const BorderEntry &entry : ReadBorderList(lists)) {
        if (entry.name == border)
            return BorderPicturePath(entry);
    }
    error = QStringLiteral("--border: '%1' is not in the border list").arg(border);
    return {};
}
}

QString PrepareRun(CommandLine &command, const ProgramFolders &folders)
{
    QString error;
    if (!command.border.isEmpty()) {
        command.request.borderPath = BorderFile(command.border, folders, error);
        if (!error.isEmpty())
            return error;
        if (!command.request.borderPath.isEmpty()) {
            error = PictureProblem(QStringLiteral("--border"), command.request.borderPath);
            if (!error.isEmpty())
                return error;
        }
    }
    if (!command.picture.isEmpty()) {
        command.request.watermarkImagePath = command.picture;
        error = PictureProblem(QStringLiteral("--picture"), command.picture);
        if (!error.isEmpty())
            return error;
    }
    // Without -o the window's default output folder, which the window too makes when it is missing.
    const bool given = !command.outputDir.isEmpty();
    const QString option = given ? QStringLiteral("--output-dir") : QStringLiteral("the default output folder");
    command.outputDir = given ? command.outputDir : folders.defaultOutput;
    // "out/", as a shell completes it, names the same files as "out".
    while (command.outputDir.size() > 1 && command.outputDir.endsWith(QLatin1Char('/')))
        command.outputDir.chop(1);
    if (command.list)
        return {};

    const bool make = command.makeOutputDir || (!given && folders.installed);
    const QString shown = ReportedPath(command.outputDir);
    if (!StatusOf(command.outputDir).exists && make && !MakeFolders(command.outputDir))
        return QStringLiteral("%1: cannot make the folder '%2'").arg(option, shown);
    if (!StatusOf(command.outputDir).folder)
        return QStringLiteral("%1: '%2' is not a folder").arg(option, shown);
    if (::access(PathBytes(command.outputDir).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("%1: the folder '%2' is not writable").arg(option, shown);
    return {};
}
