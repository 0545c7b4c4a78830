#include "billing/rules/tarif.h"
#include "documents/liste.h"
#include "shell/form1.h"
#include "billing/pre_billing_run.h"
