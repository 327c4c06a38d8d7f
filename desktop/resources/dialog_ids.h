// Identifiers of the port settings dialog and the restart panel, shared by the dialog
// templates (dialogs.rc) and the code that drives them. Kept free of C++ so the resource
// compiler can read it.
#pragma once

#define IDD_SETUP_DIALOG 122
#define IDD_RESET_PANEL  127

// Port settings dialog.
#define IDC_SETUP_BAUD_COMBO   1008
#define IDC_SETUP_PORT_COMBO   1009
#define IDC_SETUP_PORT_LIST    1012
#define IDC_SETUP_DEVICE_COMBO 1015
#define IDC_SETUP_REASON       1016

// Restart panel radio buttons, one per restart kind.
#define IDC_RESET_HOT_START  1014
#define IDC_RESET_WARM_START 1019
#define IDC_RESET_COLD_START 1020
#define IDC_RESET_FACTORY    1021
