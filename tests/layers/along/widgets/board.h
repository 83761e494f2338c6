#pragma once
#include "data/file.h"
#include "platform/look.h"
