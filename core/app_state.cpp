/*
 * Holds the shared state in a function-local static, built on first use.
 */
#include "core/app_state.h"

namespace core {

AppState& app_state()
{
    static AppState state;
    return state;
}

} // namespace core
