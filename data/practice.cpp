#include "data/practice.h"

#include "data/data_file.h"

#include <QDir>
#include <QHash>

namespace data {
namespace {

bool span_inside(const ProblemSet& set, int i)
{
    const int p = set.mondai_pos[i];
    const int l = set.mondai_len[i];
    return p >= 1 && l >= 1 && p + l - 1 <= set.mondai_text[i].size();
}

// The problem chosen so far for one answer.
struct Found {
    QString text;
    qint16 pos = 0;
    qint16 len = 0;
    bool usable = false;
};

} // namespace

ProblemSet practice_set(const QStringList& answers, const QStringList& folders)
{
    QStringList wanted;
    for (const QString& answer : answers)
        if (!answer.isEmpty() && !wanted.contains(answer))
            wanted.append(answer);
    QHash<QString, Found> found;
    QStringList seen_paths;
    for (const QString& folder : folders) {
        if (folder.isEmpty() || !folder_usable(folder))
            continue;
        const QDir dir(folder, QString(), QDir::Name | QDir::IgnoreCase, QDir::Files);
        for (const QString& name : dir.entryList({QStringLiteral("*.ka3"), QStringLiteral("*.kam")})) {
            const QString path = QDir::cleanPath(dir.absoluteFilePath(name));
            if (seen_paths.contains(path))
                continue;
            seen_paths.append(path);
            const auto set = read_problem_set(path);
            if (!set)
                continue;
            for (int i = 0; i <= set->mondai_last; ++i) {
                const QString& answer = set->mondai_kanji[i];
                if (!wanted.contains(answer))
                    continue;
                const bool usable = span_inside(*set, i);
                const auto best = found.constFind(answer);
                if (best == found.constEnd() || (usable && !best->usable))
                    found.insert(answer, {set->mondai_text[i], set->mondai_pos[i], set->mondai_len[i], usable});
            }
        }
    }
    ProblemSet practice;
    practice.mondai_last = -1;
    for (const QString& answer : wanted) {
        if (practice.mondai_last + 1 >= kPracticeProblems)
            break;
        const auto it = found.constFind(answer);
        if (it == found.constEnd())
            continue;
        const int to = ++practice.mondai_last;
        practice.mondai_text[to] = it->text;
        practice.mondai_kanji[to] = answer;
        practice.mondai_pos[to] = it->pos;
        practice.mondai_len[to] = it->len;
    }
    return practice;
}

QList<int> problems_of(const ProblemSet& set)
{
    QList<int> problems;
    for (int i = 0; i <= set.mondai_last && i < kProblemSlots; ++i)
        problems.append(i);
    return problems;
}

} // namespace data
