// Identifiers of the network and replay windows and the source choices of the port dialog,
// clear of every other dialog and control number of both programs. Kept free of C++ so the
// resource compiler can read it.
#pragma once

#define IDD_NETWORK_SOURCE 150
#define IDD_REPLAY_WINDOW  151

#define IDC_NETWORK_HOST 1201
#define IDC_NETWORK_PORT 1202

#define IDC_REPLAY_PLAY     1211
#define IDC_REPLAY_SPEED    1212
#define IDC_REPLAY_POSITION 1213
#define IDC_REPLAY_TIME     1214
#define IDC_REPLAY_FILE     1215

// Port dialog buttons that choose another kind of source.
#define IDC_SETUP_SOURCE_FILE    1221
#define IDC_SETUP_SOURCE_NETWORK 1222

// Commands: start or stop recording; replay a file or read a network receiver.
#define IDM_RECORD         40070
#define IDM_REPLAY_FILE    40071
#define IDM_NETWORK_SOURCE 40072
