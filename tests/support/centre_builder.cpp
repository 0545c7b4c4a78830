#include "support/centre_builder.h"
