#pragma once
// A data-layer header that reaches up into the widgets.
#include "widgets/board.h"
