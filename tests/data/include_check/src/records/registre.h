#pragma once

#include "platform/grid/grid.h"
#include "shell/programme.h"
