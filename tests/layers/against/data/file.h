#pragma once
#include "widgets/board.h"
