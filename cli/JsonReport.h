// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QJsonObject>
#include <QString>

// The run's report as JSON Lines: a header, one object per entry, a summary,
// each line written through as soon as it is made, so that a run that is
// killed still says how far it got.
class JsonReport
{
public:
    // Opens path for writing ("-" is standard output); an empty path reports nothing.
    explicit JsonReport(const QString &path);

    // Whether a report was asked for: without one, nothing need be built for it.
    bool IsWanted() const { return !path_.isEmpty(); }
    // False when the report was asked for and could not be opened.
    bool IsOpen() const { return path_.isEmpty() || file_.isOpen(); }
    QString ErrorText() const { return openError_.isEmpty() ? file_.errorString() : openError_; }

    // Writes one object as a line. False when the line could not be written to a
    // file. A reader of standard output that went away is no failure: the
    // pictures are worth more than the report, and the rest is not written.
    bool Write(const QJsonObject &object);

private:
    QString path_;
    QFile file_;
    QString openError_;
    bool readerGone_ = false;
};
