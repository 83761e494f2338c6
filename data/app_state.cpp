/*
 * Builds the shared state on first use and picks the next run's problems.
 */
#include "data/app_state.h"

#include "data/drill.h"

namespace data {

QList<int> AppState::next_run_problems() const
{
    return run_problems.isEmpty() ? all_problems(problems) : run_problems;
}

AppState& app_state()
{
    static AppState state;
    return state;
}

} // namespace data
