// Orvane's numbers, from its resource header alone (Pelorin's must not be seen here).
#include "program_ids.h"

#include "handheld/resources/resource_ids.h"

const int kOrvaneExit = IDM_EXIT;
const int kOrvaneConnect = IDM_CONNECT;
const int kOrvaneDisconnect = IDM_DISCONNECT;
const int kOrvaneCommandSheet = IDM_COMMAND;
const int kOrvaneDetectButton = IDM_DETECT;
const int kOrvaneDevelopmentView = IDM_VIEW_DEVELOPMENT;
const int kOrvaneStatusBar = IDC_STATUS_BAR;
const int kOrvaneMessageList = IDC_MESSAGE_LIST;
