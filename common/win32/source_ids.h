// Identifiers of the network and replay windows and the source choices of the port dialog.
// Kept free of C++ so the resource compiler can read it.
#pragma once

#define IDD_NETWORK_SOURCE 140
#define IDD_REPLAY_WINDOW  141

#define IDC_NETWORK_HOST 1101
#define IDC_NETWORK_PORT 1102

#define IDC_REPLAY_PLAY     1111
#define IDC_REPLAY_SPEED    1112
#define IDC_REPLAY_POSITION 1113
#define IDC_REPLAY_TIME     1114
#define IDC_REPLAY_FILE     1115

// Port dialog buttons that choose another kind of source.
#define IDC_SETUP_SOURCE_FILE    1121
#define IDC_SETUP_SOURCE_NETWORK 1122

// Commands: start or stop recording; replay a file or read a network receiver.
#define IDM_RECORD         40070
#define IDM_REPLAY_FILE    40071
#define IDM_NETWORK_SOURCE 40072
