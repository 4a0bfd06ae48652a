// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ReportMerge.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>
#include <vector>

namespace {
// A report's header and where its file is; its entries are read once the
// newest report of each shard is known.
struct Report
{
    QString path;
    QJsonObject header;
};

enum class Status : char { Missing, Ok, Skipped, Failed };

// The header of the report at path, or the line that says why it cannot be read.
QString ReadHeader(const QString &path, Report &report)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read '%1'").arg(path);
    report.path = path;
    report.header = QJsonDocument::fromJson(file.readLine()).object();
    if (report.header.value(QStringLiteral("type")).toString() != QLatin1String("header"))
        return QStringLiteral("'%1' is not a report of imbrivo-batch (no header)").arg(path);
    return {};
}

// Reads the entries of the report at path into statuses (by manifest line) and
// failures. A killed shard may end in half a line, which is no object: the
// entries before it count.
void ReadEntries(const QString &path, std::vector<Status> &statuses, QMap<int, QString> &failures)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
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
        if (statuses[index] == Status::Failed) {
            failures.insert(index, QStringLiteral("failed %1 %2: %3")
                                       .arg(index)
                                       .arg(entry.value(QStringLiteral("source")).toString(),
                                            entry.value(QStringLiteral("errors")).toArray().first().toString()));
        } else {
            failures.remove(index);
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

    // The newest report of each shard; "started" is an ISO time in UTC, which sorts as text.
    QMap<QString, Report> newest;
    for (const Report &report : reports) {
        const QString shard = Field(report, QStringLiteral("shard"), QStringLiteral("index")) + QLatin1Char('/') +
                              Field(report, QStringLiteral("shard"), QStringLiteral("count"));
        const auto started = [](const Report &r) { return r.header.value(QStringLiteral("started")).toString(); };
        if (!newest.contains(shard) || started(report) > started(newest[shard]))
            newest.insert(shard, report);
    }

    QStringList lines;
    const Report &first = newest.first();
    int disagreements = 0;
    const auto agree = [&](const QString &what, const auto &valueOf) {
        for (const Report &report : newest) {
            if (valueOf(report) != valueOf(first)) {
                lines << QStringLiteral("disagree on the %1: %2 and %3").arg(what, first.path, report.path);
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
    QMap<int, QString> failures;
    for (const Report &report : newest)
        ReadEntries(report.path, statuses, failures);
    const auto count = [&statuses](Status status) { return int(std::count(statuses.begin(), statuses.end(), status)); };
    QList<int> missing;
    for (int index = 0; index < total; ++index) {
        if (statuses[std::size_t(index)] == Status::Missing)
            missing << index;
    }

    lines.prepend(QStringLiteral("reports: %1 read, %2 shards; entries: %3; ok: %4, skipped: %5, failed: %6, "
                                 "missing: %7")
                      .arg(reports.size())
                      .arg(newest.size())
                      .arg(total)
                      .arg(count(Status::Ok))
                      .arg(count(Status::Skipped))
                      .arg(count(Status::Failed))
                      .arg(missing.size()));
    lines << failures.values();
    if (!missing.isEmpty())
        lines << QStringLiteral("missing: ") + Ranges(missing);
    merged.text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    merged.exitCode = (!failures.isEmpty() || !missing.isEmpty() || disagreements > 0) ? 1 : 0;
    return merged;
}
