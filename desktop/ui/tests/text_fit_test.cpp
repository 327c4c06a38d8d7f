// Every label of Pelorin's dialogs shows whole in its box, in the dialog's own font: the
// texts of the templates, and the longest texts the program puts into its reason and verdict
// boxes (every connection problem, every reason the clock gate gives). A text wider than its
// box, or taller than its lines, is cut on the user's screen.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "about_box.h"
#include "app_state.h"
#include "clock_gate.h"
#include "clock_set.h"
#include "clock_set_ids.h"
#include "connection_problem.h"
#include "dialog_ids.h"
#include "source_ids.h"
#include "ttff_ids.h"
#include "ui_test_support.h"

namespace {

PrivateWorkDirectory workDirectory;

class ProgramEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        workDirectory.enter(L"text-fit");
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        appInstance = GetModuleHandleW(nullptr);
    }
    void TearDown() override
    {
        workDirectory.leave();
    }
};

const auto* const programEnvironment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

INT_PTR CALLBACK plainDialog(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

std::wstring classOf(HWND control)
{
    wchar_t name[64] = L"";
    GetClassNameW(control, name, 64);
    return name;
}

std::wstring textOf(HWND control)
{
    wchar_t text[1024] = L"";
    GetWindowTextW(control, text, 1024);
    return text;
}

// The screens the program is used at: a dialog grows with the system's DPI as its font does
// (dialog units are the font's), so each control and its font are measured at that scale.
constexpr int kScales[] = {100, 125, 150, 175, 200};

int scaled(int pixels, int percent)
{
    return (pixels * percent + 50) / 100;
}

// What of `text` does not fit `control` at `percent` of 96 DPI, in words; empty when it fits.
std::string overflowOf(HWND control, const std::wstring& text, int percent = 100)
{
    const std::wstring kind = classOf(control);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    RECT client{};
    GetClientRect(control, &client);
    const int width = scaled(client.right - client.left, percent);
    const int height = scaled(client.bottom - client.top, percent);
    HDC dc = GetDC(control);
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW look{};
    HFONT scaledFont = nullptr;
    if (percent != 100 && dialogFont != nullptr && GetObjectW(dialogFont, sizeof look, &look)) {
        look.lfHeight =
            look.lfHeight < 0 ? -scaled(-look.lfHeight, percent) : scaled(look.lfHeight, percent);
        look.lfWidth = 0;
        scaledFont = CreateFontIndirectW(&look);
    }
    HGDIOBJ old = SelectObject(dc, scaledFont != nullptr ? scaledFont : dialogFont);
    std::string problem;
    UINT flags = DT_CALCRECT;
    if (!(style & SS_NOPREFIX) || _wcsicmp(kind.c_str(), L"Button") == 0)
        flags |=
            0;  // "&" marks a key: DrawText without DT_NOPREFIX measures it as the control draws it
    int room = width;
    bool wraps = false;
    if (_wcsicmp(kind.c_str(), L"Static") == 0) {
        const LONG type = style & SS_TYPEMASK;
        if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP &&
            type != SS_SIMPLE) {
            SelectObject(dc, old);
            ReleaseDC(control, dc);
            if (scaledFont != nullptr)
                DeleteObject(scaledFont);
            return "";
        }
        // A path or end ellipsis shortens the text on purpose.
        if (style & (SS_PATHELLIPSIS | SS_ENDELLIPSIS | SS_WORDELLIPSIS)) {
            SelectObject(dc, old);
            ReleaseDC(control, dc);
            if (scaledFont != nullptr)
                DeleteObject(scaledFont);
            return "";
        }
        wraps = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
    } else if (_wcsicmp(kind.c_str(), L"Button") == 0) {
        const LONG type = style & BS_TYPEMASK;
        if (type == BS_GROUPBOX)
            room = width - scaled(16, percent);  // the frame's corner and a gap each side
        else if (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON || type == BS_CHECKBOX ||
                 type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE)
            room = width - scaled(GetSystemMetrics(SM_CXMENUCHECK) + 4, percent);  // box, gap
        else
            room = width - scaled(8, percent);  // the push button's edges
        wraps = (style & BS_MULTILINE) != 0;
    } else {
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        if (scaledFont != nullptr)
            DeleteObject(scaledFont);
        return "";
    }
    RECT need{0, 0, room, 0};
    DrawTextW(dc, text.c_str(), -1, &need, flags | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    if (need.right > room)
        problem = std::to_string(need.right) + " px wide in " + std::to_string(room);
    else if (wraps && need.bottom > height)
        problem = std::to_string(need.bottom) + " px tall in " + std::to_string(height);
    else if (!wraps && need.bottom > height + 2)
        problem = "a line of " + std::to_string(need.bottom) + " px in " + std::to_string(height);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    if (scaledFont != nullptr)
        DeleteObject(scaledFont);
    return problem;
}

// A dialog made from its template, hidden; destroyed with the object.
class DialogFromTemplate {
public:
    explicit DialogFromTemplate(int id)
        : dialog_(CreateDialogParamW(appInstance, MAKEINTRESOURCEW(id), nullptr, plainDialog, 0))
    {
        if (dialog_)
            ShowWindow(dialog_, SW_HIDE);
    }
    ~DialogFromTemplate()
    {
        if (dialog_)
            DestroyWindow(dialog_);
    }
    HWND handle() const
    {
        return dialog_;
    }

private:
    HWND dialog_;
};

struct TemplateCase {
    const char* name;
    int id;
};

}  // namespace

TEST(TextFit, EveryTemplateLabelShowsWhole)
{
    const TemplateCase dialogs[] = {
        {"Data Source Setup", IDD_SETUP_DIALOG},
        {"restart panel", IDD_RESET_PANEL},
        {"Set PC Clock from GPS", IDD_CLOCK_SET},
        {"TTFF bench", IDD_TTFF_BENCH},
        {"Network Source", IDD_NETWORK_SOURCE},
        {"Replay", IDD_REPLAY_WINDOW},
        {"About", IDD_ABOUT_BOX},
    };
    for (const TemplateCase& d : dialogs) {
        SCOPED_TRACE(d.name);
        DialogFromTemplate dialog(d.id);
        ASSERT_NE(dialog.handle(), nullptr) << "error " << GetLastError();
        int checked = 0;
        for (HWND child = GetWindow(dialog.handle(), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            const std::wstring text = textOf(child);
            if (text.empty())
                continue;
            ++checked;
            for (int percent : kScales)
                EXPECT_EQ(overflowOf(child, text, percent), "")
                    << "\"" << narrow(text) << "\" at " << percent << " %";
        }
        EXPECT_GT(checked, 0);
    }
}

// The boxes the program fills: each text it can put there shows whole.
TEST(TextFit, TheLongestTextsOfTheReasonAndVerdictBoxesShowWhole)
{
    std::vector<std::wstring> reasons;
    const ConnectionEvidence evidences[] = {
        {false, 2, 0, 0, 115200},          {false, 32, 0, 0, 115200},  {false, 5, 0, 0, 115200},
        {false, 123, 0, 0, 115200},        {false, 121, 0, 0, 115200}, {true, 0, 0, 0, 115200},
        {true, 0, 4294967295u, 0, 115200},
    };
    for (const ConnectionEvidence& e : evidences) {
        char text[512];
        formatConnectionProblem(e, "COM256", text, sizeof text);
        reasons.emplace_back(text, text + strlen(text));
        const uint32_t rates[] = {9600, 4800, 38400, 115200, 57600, 19200};
        formatBaudHuntProblem(e, rates, 6, "COM256", text, sizeof text);
        reasons.emplace_back(text, text + strlen(text));
    }
    {
        DialogFromTemplate setup(IDD_SETUP_DIALOG);
        ASSERT_NE(setup.handle(), nullptr);
        HWND box = GetDlgItem(setup.handle(), IDC_SETUP_REASON);
        for (const std::wstring& reason : reasons)
            for (int percent : kScales)
                EXPECT_EQ(overflowOf(box, reason, percent), "") << narrow(reason) << percent;
    }

    DialogFromTemplate clock(IDD_CLOCK_SET);
    ASSERT_NE(clock.handle(), nullptr);
    HWND verdict = GetDlgItem(clock.handle(), IDC_CLOCK_VERDICT);
    for (ClockGate gate : {ClockGate::Recording, ClockGate::NetworkSource,
                           ClockGate::ReceiverSilent, ClockGate::NoFix, ClockGate::TooFewSatellites,
                           ClockGate::NoDate, ClockGate::WeekRollover, ClockGate::BeforeBuild}) {
        const std::wstring reason = clockGateReason(gate);
        for (int percent : kScales)
            EXPECT_EQ(overflowOf(verdict, reason, percent), "") << narrow(reason) << percent;
    }
    for (ClockTimingProblem problem : {ClockTimingProblem::NoPause, ClockTimingProblem::LateDate}) {
        wchar_t text[512];
        clockTimingProblemText(problem, 12345, text, 512);
        for (int percent : kScales)
            EXPECT_EQ(overflowOf(verdict, text, percent), "") << narrow(text) << percent;
    }
    HWND offset = GetDlgItem(clock.handle(), IDC_CLOCK_OFFSET);
    const std::wstring measuring =
        L"PC - GPS: measuring... (timed from the first byte of each epoch; a receiver that never "
        L"pauses between epochs cannot be timed)";
    for (int percent : kScales)
        EXPECT_EQ(overflowOf(offset, measuring, percent), "") << percent;
}
