#include "cli/ReportMerge.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace {
struct Report
{
    QString path;
    QJsonObject header;
    QMap<int, QJsonObject> entries; // by manifest line
};

// The report at path, or the line that says why it cannot be read.
QString ReadReport(const QString &path, Report &report)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read '%1'").arg(path);
    report.path = path;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        const QString type = object.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("header"))
            report.header = object;
        else if (type == QLatin1String("entry"))
            report.entries.insert(object.value(QStringLiteral("index")).toInt(), object);
        // A killed shard may end in half a line, which is no object: the entries before it count.
    }
    if (report.header.isEmpty())
        return QStringLiteral("'%1' is not a report of imbrivo-batch (no header)").arg(path);
    return {};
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
        const QString problem = ReadReport(path, report);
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

    const int total = first.header.value(QStringLiteral("entries")).toInt();
    QMap<int, QJsonObject> entries;
    for (const Report &report : newest) {
        for (auto entry = report.entries.cbegin(); entry != report.entries.cend(); ++entry)
            entries.insert(entry.key(), entry.value());
    }
    int ok = 0, failed = 0, skipped = 0;
    QStringList failures;
    for (const QJsonObject &entry : entries) {
        const QString status = entry.value(QStringLiteral("status")).toString();
        ok += status == QLatin1String("ok");
        skipped += status == QLatin1String("skipped");
        if (status == QLatin1String("failed")) {
            ++failed;
            failures << QStringLiteral("failed %1 %2: %3")
                            .arg(entry.value(QStringLiteral("index")).toInt())
                            .arg(entry.value(QStringLiteral("source")).toString(),
                                 entry.value(QStringLiteral("errors")).toArray().first().toString());
        }
    }
    QList<int> missing;
    for (int index = 0; index < total; ++index) {
        if (!entries.contains(index))
            missing << index;
    }

    lines.prepend(QStringLiteral("reports: %1 read, %2 shards; entries: %3; ok: %4, skipped: %5, failed: %6, "
                                 "missing: %7")
                      .arg(reports.size())
                      .arg(newest.size())
                      .arg(total)
                      .arg(ok)
                      .arg(skipped)
                      .arg(failed)
                      .arg(missing.size()));
    lines << failures;
    if (!missing.isEmpty())
        lines << QStringLiteral("missing: ") + Ranges(missing);
    merged.text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    merged.exitCode = (failed > 0 || !missing.isEmpty() || disagreements > 0) ? 1 : 0;
    return merged;
}
