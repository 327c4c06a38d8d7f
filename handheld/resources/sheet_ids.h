// Template and control numbers of the command property sheet's three pages and the port
// settings dialog. Shared by sheet_dialogs.rc and the page code; the numbers are fixed.
#pragma once

// Templates
#define IDD_PORT_SETTING    104
#define IDD_PAGE_INITIALIZE 111
#define IDD_PAGE_NMEA       112
#define IDD_PAGE_SIRF       113

// "Default" on the NMEA page (OK and Cancel are the sheet's own)
#define IDC_NMEA_DEFAULT 3

// Page "Initialize"
#define IDC_INIT_HOT         1025
#define IDC_INIT_WARM        1026
#define IDC_INIT_COLD        1027
#define IDC_INIT_FACTORY     1028
#define IDC_INIT_RAW_TRACK   1007
#define IDC_INIT_DEVELOPMENT 1008

// Page "NMEA": the baud list, ten rate edits (GGA, GLL, GSA, GSV, RMC, VTG, MSS, User x3)
// and their up-down controls
#define IDC_NMEA_BAUD       1021
#define IDC_NMEA_RATE_GGA   1012
#define IDC_NMEA_RATE_GLL   1013
#define IDC_NMEA_RATE_GSA   1014
#define IDC_NMEA_RATE_GSV   1015
#define IDC_NMEA_RATE_RMC   1016
#define IDC_NMEA_RATE_VTG   1064
#define IDC_NMEA_RATE_MSS   1065
#define IDC_NMEA_RATE_USER1 1066
#define IDC_NMEA_RATE_USER2 1067
#define IDC_NMEA_RATE_USER3 1068
#define IDC_NMEA_SPIN_GGA   1018
#define IDC_NMEA_SPIN_GLL   1027
#define IDC_NMEA_SPIN_GSA   1028
#define IDC_NMEA_SPIN_GSV   1029
#define IDC_NMEA_SPIN_RMC   1030
#define IDC_NMEA_SPIN_VTG   1069
#define IDC_NMEA_SPIN_MSS   1070
#define IDC_NMEA_SPIN_USER1 1071
#define IDC_NMEA_SPIN_USER2 1072
#define IDC_NMEA_SPIN_USER3 1073

// Page "SiRF"
#define IDC_SIRF_BAUD      1020
#define IDC_SIRF_DATA_BITS 1032
#define IDC_SIRF_STOP_BITS 1033
#define IDC_SIRF_PARITY    1034

// Port settings dialog
#define IDC_PORT_NMEA 1029
#define IDC_PORT_SIRF 1030
#define IDC_PORT_LIST 1002
#define IDC_PORT_BAUD 1003
