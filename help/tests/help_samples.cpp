#include "help_samples.h"

#include "ttff_bench.h"

TrialResult sampleColdStart()
{
    TrialResult trial{};
    trial.kind = TtffRestartKind::Cold;
    trial.outcome = TrialOutcome::Fixed;
    trial.milestoneMs[MilestoneFirstData] = 3200;
    trial.milestoneMs[MilestoneFirstTracked] = 5000;
    trial.milestoneMs[MilestoneFirstFix] = 34200;
    trial.milestoneMs[Milestone3dFix] = 36000;
    trial.milestoneMs[MilestoneTimeValid] = 34500;
    trial.endedMs = 36000;
    trial.hdopAtFix = -1.0;
    return trial;
}

std::string sampleStatistics()
{
    const TrialStatistics figures{5, 0, 30.1, 33.0, 40.2, 34.0};
    char text[128];
    formatStatistics("first fix", figures, text, sizeof text);
    return text;
}

std::vector<FormatSample> formatSamples()
{
    std::vector<FormatSample> all(kPelorinSamples, kPelorinSamples + kPelorinSampleCount);
    all.insert(all.end(), kOrvaneSamples, kOrvaneSamples + kOrvaneSampleCount);
    return all;
}

const LabelSource kLabelSources[] = {
    // Pelorin's skin: the face's engraved labels, the views' legends and the button captions.
    {HelpBook::Pelorin, "tools/skingen/desktop_dashboard.cpp",
     R"re(engraved(?:Left|Centred)\(cr, "([^"]+)")re", false},
    {HelpBook::Pelorin, "tools/skingen/desktop_dashboard.cpp", R"re(\{"([^"]+)", k\w+Box\})re",
     false},
    {HelpBook::Pelorin, "tools/skingen/desktop_views.cpp", R"re(legendEntry\([^"]*"([^"]+)"\))re",
     false},
    {HelpBook::Pelorin, "tools/skingen/desktop_views.cpp",
     R"re(text(?:Left|Right)\(cr, "([^"]+)")re", false},
    {HelpBook::Pelorin, "tools/skingen/skin_catalog.cpp", R"re(drawMainButton\("([^"]+)")re",
     false},
    {HelpBook::Pelorin, "tools/skingen/desktop_buttons.cpp", R"re(drawLampButton\("([^"]+)")re",
     false},
    {HelpBook::Pelorin, "tools/skingen/desktop_buttons.cpp", R"re(textLeft\(cr, "([^"]+)")re",
     false},
    // Set in code: the tips, the log's menu, the clock's zone and the date's source.
    {HelpBook::Pelorin, "desktop/ui/tooltips.cpp", R"re(L"([^"]+)", IDT_)re", false},
    {HelpBook::Pelorin, "desktop/ui/child_views.cpp", R"re(AppendMenuW\([^;]*L"([^"]+)"\))re",
     false},
    {HelpBook::Pelorin, "desktop/ui/dashboard_paint.cpp",
     R"re(drawCentred\(dc, k\w+Rect, [^;]*\? (L"[^"]*" : L"[^"]*"))re", true},
    {HelpBook::Pelorin, "common/win32/ttff_bench_window.cpp", R"re(kKindNames[^}]*\})re", true},
    // Orvane: the navigation view's rows and titles, the status bar's words, the sheet.
    {HelpBook::Orvane, "handheld/ui/navigation_view.cpp", R"re(\{\d+, L"([^"]+)")re", false},
    {HelpBook::Orvane, "handheld/ui/navigation_view.cpp", R"re(k\w*Title\[\] = L"([^"]+)")re",
     false},
    {HelpBook::Orvane, "handheld/ui/link_handlers.cpp", R"re(setStatusPart\(\d, L"([^"]+)"\))re",
     false},
    {HelpBook::Orvane, "handheld/ui/main_window.cpp", R"re(setStatusPart\(\d, L"([^"]+)"\))re",
     false},
    {HelpBook::Orvane, "handheld/ui/command_sheet.cpp", R"re(pszCaption = L"([^"]+)")re", false},
    {HelpBook::Orvane, "handheld/ui/switch_check.cpp", R"re(kKnownSettings\[\] = [^;]*;)re", true},
    {HelpBook::Orvane, "common/win32/ttff_bench_window.cpp", R"re(kKindNames[^}]*\})re", true},
};
const int kLabelSourceCount = static_cast<int>(sizeof kLabelSources / sizeof kLabelSources[0]);
