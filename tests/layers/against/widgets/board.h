#pragma once
#include "data/file.h"
