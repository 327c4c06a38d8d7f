// Pelorin's numbers, from its resource headers alone (Orvane's must not be seen here).
#include "program_ids.h"

#include "desktop/resources/dialog_ids.h"
#include "desktop/resources/resource_ids.h"

const int kPelorinConnect = IDM_CONNECT;
const int kPelorinExit = IDM_EXIT;
const int kPelorinHwReset = IDM_HWRESET;
const int kPelorinSentenceLog = IDC_SENTENCE_LOG;
const wchar_t* const kPelorinSentenceLogClass = L"" PELORIN_LOG_CLASS;
const int kPelorinFixIndicatorBitmap = IDB_FIX_INDICATOR;
const int kPelorinColdStartRadio = IDC_RESET_COLD_START;
const int kPelorinStatusTip = IDT_STATUS_TIP;
const int kPelorinFixLineTip = IDT_FIX_LINE_TIP;
