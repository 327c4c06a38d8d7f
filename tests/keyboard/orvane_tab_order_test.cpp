// Orvane's dialogs and command pages are reached with Tab in reading order: the choices top
// to bottom and left to right, then OK, Cancel and any other button (the command pages have
// only "Default": OK and Cancel are the sheet's); a radio group is one stop and disabled
// fields are passed over.

#include <gtest/gtest.h>

#include "resource_ids.h"
#include "sheet_ids.h"
#include "source_ids.h"
#include "tab_order.h"

namespace {

struct DialogCase {
    const char* name;
    int templateId;
    std::vector<int> order;
};

TEST(OrvaneDialogs, TabGoesInReadingOrder)
{
    const DialogCase cases[] = {
        {"Port Setting",
         IDD_PORT_SETTING,
         {IDC_PORT_NMEA, IDC_PORT_LIST, IDC_PORT_BAUD, IDOK, IDCANCEL, IDC_SETUP_SOURCE_FILE,
          IDC_SETUP_SOURCE_NETWORK}},
        {"Initialize page",
         IDD_PAGE_INITIALIZE,
         {IDC_INIT_HOT, IDC_INIT_RAW_TRACK, IDC_INIT_DEVELOPMENT}},
        {"NMEA page",
         IDD_PAGE_NMEA,
         {IDC_NMEA_BAUD, IDC_NMEA_DEFAULT, IDC_NMEA_RATE_GGA, IDC_NMEA_RATE_GLL, IDC_NMEA_RATE_GSA,
          IDC_NMEA_RATE_GSV, IDC_NMEA_RATE_RMC, IDC_NMEA_RATE_VTG, IDC_NMEA_RATE_MSS,
          IDC_NMEA_RATE_USER1, IDC_NMEA_RATE_USER2, IDC_NMEA_RATE_USER3}},
        {"SiRF page", IDD_PAGE_SIRF, {IDC_SIRF_BAUD}},
        {"About box", IDD_ABOUT, {IDOK}},
    };
    for (const DialogCase& c : cases) {
        EXPECT_EQ(tabOrderOf(c.templateId), c.order) << c.name;
    }
}

}  // namespace
