// Pelorin's numbers, from its resource headers alone (Orvane's must not be seen here).
#include "program_ids.h"

#include "desktop/resources/dialog_ids.h"
#include "desktop/resources/resource_ids.h"

const int kPelorinConnect = IDC_CONNECT;
const int kPelorinExit = IDC_EXIT;
const int kPelorinHwReset = IDC_HWRESET;
const int kPelorinSentenceLog = IDC_SENTENCE_LOG;
const int kPelorinFixIndicatorBitmap = IDB_FIX_INDICATOR;
const int kPelorinColdStartRadio = IDC_RESET_COLD_START;
