#include "menu.h"
#include "support/scripted_ui.h"
