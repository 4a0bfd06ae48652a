// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ReportMerge.h"

#include "graphics/FileNames.h"
#include "graphics/PathQueries.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {
// A report's header and where its file is; its entries are read once the
// reports are in the order they were started.
struct Report
{
    QString path;
    QJsonObject header;
};

enum class Status : char { Missing, Ok, Skipped, Failed };

// The line of an entry that failed or was made with errors, by manifest line.
using Problems = QMap<int, QString>;

// The header of the report at path, or the line that says why it cannot be read.
QString ReadHeader(const QString &path, Report &report)
{
    QFile file;
    const int descriptor = OpenForReading(path);
    if (descriptor < 0 || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return QStringLiteral("cannot read '%1'").arg(ReportedPath(path));
    report.path = path;
    report.header = QJsonDocument::fromJson(file.readLine()).object();
    if (report.header.value(QStringLiteral("type")).toString() != QLatin1String("header"))
        return QStringLiteral("'%1' is not a report of imbrivo-batch (no header)").arg(ReportedPath(path));
    return {};
}

// Reads the entries of the report at path into statuses (by manifest line) and
// problems; an entry read later replaces what an earlier report said of it. A
// killed shard may end in half a line, which is no object: the entries before it count.
void ReadEntries(const QString &path, std::vector<Status> &statuses, Problems &problems)
{
    QFile file;
    const int descriptor = OpenForReading(path);
    if (descriptor < 0 || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return;
    while (!file.atEnd()) {
        const QJsonObject entry = QJsonDocument::fromJson(file.readLine()).object();
        if (entry.value(QStringLiteral("type")).toString() != QLatin1String("entry"))
            continue;
        const int index = entry.value(QStringLiteral("index")).toInt(-1);
        if (index < 0 || index >= int(statuses.size()))
            continue;
        const QString status = entry.value(QStringLiteral("status")).toString();
        statuses[index] = status == QLatin1String("ok")        ? Status::Ok
                          : status == QLatin1String("skipped") ? Status::Skipped
                                                               : Status::Failed;
        const QJsonArray errors = entry.value(QStringLiteral("errors")).toArray();
        // The run exits 1 for an entry written with errors too, and so does the merge.
        if (statuses[index] == Status::Failed || !errors.isEmpty()) {
            problems.insert(
                index,
                QStringLiteral("%1 %2 %3: %4")
                    .arg(statuses[index] == Status::Failed ? QStringLiteral("failed") : QStringLiteral("with errors"))
                    .arg(index)
                    .arg(entry.value(QStringLiteral("source")).toString(), errors.first().toString()));
        } else {
            problems.remove(index);
        }
    }
}

QString Field(const Report &report, const QString &object, const QString &name)
{
    const QJsonValue value = report.header.value(object).toObject().value(name);
    return value.isDouble() ? QString::number(value.toInt()) : value.toString();
}

// "3-5, 9" for the numbers 3, 4, 5 and 9, in order.
QString Ranges(const QList<int> &numbers)
{
    QStringList parts;
    for (int i = 0; i < numbers.size();) {
        int j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        parts << (i == j ? QString::number(numbers[i]) : QStringLiteral("%1-%2").arg(numbers[i]).arg(numbers[j]));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}
}

MergedReports MergeReports(const QStringList &paths)
{
    MergedReports merged;
    QList<Report> reports;
    for (const QString &path : paths) {
        Report report;
        const QString problem = ReadHeader(path, report);
        if (!problem.isEmpty())
            return {QStringLiteral("imbrivo-batch: --merge-reports: %1\n").arg(problem), 2};
        reports.append(report);
    }

    // Entries are taken from the reports in the order the runs started, so that
    // of a line run more than once the latest run counts, whatever the shard
    // count of each run. "started" is an ISO time in UTC, which sorts as text.
    const auto started = [](const Report &r) { return r.header.value(QStringLiteral("started")).toString(); };
    std::stable_sort(reports.begin(), reports.end(),
                     [&started](const Report &a, const Report &b) { return started(a) < started(b); });
    QSet<QString> shards;
    for (const Report &report : reports) {
        shards.insert(Field(report, QStringLiteral("shard"), QStringLiteral("index")) + QLatin1Char('/') +
                      Field(report, QStringLiteral("shard"), QStringLiteral("count")));
    }

    QStringList lines;
    const Report &first = reports.first();
    int disagreements = 0;
    const auto agree = [&](const QString &what, const auto &valueOf) {
        for (const Report &report : reports) {
            if (valueOf(report) != valueOf(first)) {
                lines << QStringLiteral("disagree on the %1: %2 and %3")
                             .arg(what, ReportedPath(first.path), ReportedPath(report.path));
                ++disagreements;
            }
        }
    };
    agree(QStringLiteral("manifest"), [](const Report &r) {
        return Field(r, QStringLiteral("manifest"), QStringLiteral("sha256")) + QLatin1Char(' ') +
               r.header.value(QStringLiteral("entries")).toVariant().toString();
    });
    agree(QStringLiteral("settings"),
          [](const Report &r) { return r.header.value(QStringLiteral("settings_sha256")).toString(); });
    agree(QStringLiteral("font"),
          [](const Report &r) { return Field(r, QStringLiteral("font"), QStringLiteral("sha256")); });

    const int total = qMax(0, first.header.value(QStringLiteral("entries")).toInt());
    std::vector<Status> statuses(std::size_t(total), Status::Missing);
    Problems problems;
    for (const Report &report : reports)
        ReadEntries(report.path, statuses, problems);
    const auto count = [&statuses](Status status) { return int(std::count(statuses.begin(), statuses.end(), status)); };
    QList<int> missing;
    for (int index = 0; index < total; ++index) {
        if (statuses[std::size_t(index)] == Status::Missing)
            missing << index;
    }

    lines.prepend(QStringLiteral("reports: %1 read, %2 shards; entries: %3; ok: %4, skipped: %5, failed: %6, "
                                 "missing: %7, with errors: %8")
                      .arg(reports.size())
                      .arg(shards.size())
                      .arg(total)
                      .arg(count(Status::Ok))
                      .arg(count(Status::Skipped))
                      .arg(count(Status::Failed))
                      .arg(missing.size())
                      .arg(problems.size() - count(Status::Failed)));
    lines << problems.values();
    if (!missing.isEmpty())
        lines << QStringLiteral("missing: ") + Ranges(missing);
    merged.text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    merged.exitCode = (!problems.isEmpty() || !missing.isEmpty() || disagreements > 0) ? 1 : 0;
    return merged;
}
