// Rules: records, platform/text and other rules only.
#pragma once

#include "documents/rules/totaux.h"
#include "platform/text/numbers.h"
#include "records/cycle_guide.h"
#include "shell/form1.h"
#include "platform/files/open_file.h"
#include <string>
