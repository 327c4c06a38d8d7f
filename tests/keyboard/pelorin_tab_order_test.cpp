// Pelorin's dialogs are reached with Tab in reading order: the choices top to bottom and left
// to right, then the buttons; a radio group is one stop.

#include <gtest/gtest.h>

#include "about_box.h"
#include "dialog_ids.h"
#include "source_ids.h"
#include "tab_order.h"

namespace {

struct DialogCase {
    const char* name;
    int templateId;
    std::vector<int> order;
};

TEST(PelorinDialogs, TabGoesInReadingOrder)
{
    const DialogCase cases[] = {
        {"Data Source Setup",
         IDD_SETUP_DIALOG,
         {IDC_SETUP_PORT_COMBO, IDC_SETUP_BAUD_COMBO, IDC_SETUP_DEVICE_COMBO, IDC_SETUP_PORT_LIST,
          IDOK, IDCANCEL, IDC_SETUP_SOURCE_FILE, IDC_SETUP_SOURCE_NETWORK}},
        {"restart panel", IDD_RESET_PANEL, {IDC_RESET_HOT_START, IDOK, IDCANCEL}},
        {"About box", IDD_ABOUT_BOX, {IDOK}},
    };
    for (const DialogCase& c : cases) {
        EXPECT_EQ(tabOrderOf(c.templateId), c.order) << c.name;
    }
}

}  // namespace
