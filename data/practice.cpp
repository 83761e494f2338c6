/*
 * Gathers one problem for each wanted answer from the problem sets in the given folders. The files
 * are scanned first, keeping the best problem per answer in a hash; the result is then built by
 * walking the answers again, since the hash has no order of its own.
 */
#include "data/practice.h"

#include "data/data_file.h"

#include <QDir>
#include <QHash>

namespace data {
namespace {

bool span_inside(const Problem& problem)
{
    // Positions count from 1. In a sentence of 5, position 4 with length 2 ends at 5 and fits;
    // length 3 would end at 6 and does not.
    const int p = problem.pos;
    const int l = problem.len;
    return p >= 1 && l >= 1 && p + l - 1 <= problem.sentence.size();
}

// The problem chosen so far for one answer.
struct Found {
    Problem problem;
    bool usable = false;
};

} // namespace

QList<Problem> practice_problems(const QStringList& answers, const QStringList& folders)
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
            // A folder given twice has its files read once.
            if (seen_paths.contains(path))
                continue;
            seen_paths.append(path);
            const auto set = read_problem_set(path);
            if (!set)
                continue;
            for (const Problem& problem : set->problems) {
                if (!wanted.contains(problem.answer))
                    continue;
                const bool usable = span_inside(problem);
                const auto best = found.constFind(problem.answer);
                // The first problem found stays, unless it is unusable and a usable one turns up
                // later.
                if (best == found.constEnd() || (usable && !best->usable))
                    found.insert(problem.answer, {problem, usable});
            }
        }
    }
    QList<Problem> practice;
    for (const QString& answer : wanted) {
        // Only problems found count towards the limit, so an answer without one takes no place.
        if (practice.size() >= kPracticeProblems)
            break;
        if (const auto it = found.constFind(answer); it != found.constEnd())
            practice.append(it->problem);
    }
    return practice;
}

} // namespace data
