#include "data/app_state.h"

namespace data {

AppState& app_state()
{
    static AppState state;
    return state;
}

} // namespace data
