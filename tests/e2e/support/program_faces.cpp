#include "program_faces.h"

#include "remote_window.h"

namespace {

constexpr wchar_t kPelorinClass[] = L"Tarsel Pelorin";
constexpr wchar_t kPelorinTitle[] = L"Tarsel Pelorin";
constexpr wchar_t kOrvaneClass[] = L"PELORIN";
constexpr wchar_t kOrvaneTitle[] = L"Tarsel Pelorin CE";
constexpr DWORD kStartLimitMs = 20000;

// Where Pelorin's skin puts the fix indicator on the face.
constexpr RECT kFixIndicatorArea{258, 335, 258 + 13, 335 + 26};

}  // namespace

const char* fixLampName(FixLamp lamp)
{
    switch (lamp) {
    case FixLamp::Closed:
        return "closed (dark)";
    case FixLamp::Fix:
        return "fix (green)";
    case FixLamp::NoFix:
        return "no fix (red)";
    default:
        return "unknown picture";
    }
}

PelorinSession::PelorinSession(const std::string& ini, const wchar_t* tag) : folder_(tag)
{
    if (!ini.empty())
        writeFileBytes(iniPath(), ini);
    program_ = std::make_unique<ProgramUnderTest>(pelorinExe(), folder_.path());
    window_ = program_->waitForWindow(kPelorinClass, kPelorinTitle, kStartLimitMs);
}

PelorinSession::~PelorinSession()
{
    program_->terminate();
}

HWND PelorinSession::sentenceLog() const
{
    return window_ ? findDescendant(window_, kPelorinSentenceLogClass, kPelorinSentenceLog)
                   : nullptr;
}

std::vector<std::wstring> PelorinSession::logLines() const
{
    HWND log = sentenceLog();
    return log ? listBoxLines(log) : std::vector<std::wstring>{};
}

std::wstring PelorinSession::waitForLogLine(const std::wstring& prefix, DWORD timeoutMs,
                                            const std::wstring& containing)
{
    std::wstring found;
    waitUntil(
        [&] {
            HWND log = sentenceLog();
            if (!log)
                return false;
            // Newest lines last: look from the end, a few at a time.
            const int count = listBoxCount(log);
            for (int i = count - 1; i >= 0 && i >= count - 40; --i) {
                std::wstring line = listBoxLine(log, i);
                if (line.compare(0, prefix.size(), prefix) == 0 &&
                    (containing.empty() || line.find(containing) != std::wstring::npos)) {
                    found = line;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

FixLamp PelorinSession::fixLamp() const
{
    ScreenBlock shown;
    if (!window_ || !captureClientBlock(window_, kFixIndicatorArea, shown))
        return FixLamp::Unknown;
    for (FixLamp lamp : {FixLamp::Closed, FixLamp::Fix, FixLamp::NoFix}) {
        ScreenBlock frame;
        if (loadProgramBitmapFrame(pelorinExe(), kPelorinFixIndicatorBitmap, static_cast<int>(lamp),
                                   13, 26, frame) &&
            countDifferences(frame, shown) == 0)
            return lamp;
    }
    return FixLamp::Unknown;
}

bool PelorinSession::waitForFixLamp(FixLamp wanted, DWORD timeoutMs) const
{
    return waitUntil([&] { return fixLamp() == wanted; }, timeoutMs);
}

HWND PelorinSession::waitForResetPanel(DWORD timeoutMs) const
{
    HWND panel = nullptr;
    const DWORD processId = program_->processId();
    waitUntil(
        [&] {
            struct Search {
                DWORD processId;
                HWND found;
            } search{processId, nullptr};
            EnumWindows(
                [](HWND window, LPARAM parameter) -> BOOL {
                    auto* s = reinterpret_cast<Search*>(parameter);
                    DWORD owner = 0;
                    GetWindowThreadProcessId(window, &owner);
                    if (owner == s->processId && IsWindowVisible(window) &&
                        GetDlgItem(window, kPelorinColdStartRadio) != nullptr) {
                        s->found = window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            panel = search.found;
            return panel != nullptr;
        },
        timeoutMs);
    return panel;
}

bool PelorinSession::exitAndWait(DWORD timeoutMs, DWORD* exitCode)
{
    command(kPelorinExit);
    return program_->waitForExit(timeoutMs, exitCode);
}

OrvaneSession::OrvaneSession(const std::string& record, const wchar_t* tag,
                             const std::wstring& sources)
    : folder_(tag)
{
    const std::wstring exe = folder_.file(L"Orvane.exe");
    copyProgram(orvaneExe(), exe);
    if (!record.empty())
        writeFileBytes(recordPath(), record);
    if (!sources.empty()) {
        // As the program writes it: UTF-16 after a byte-order mark.
        const std::wstring text = L"\xFEFF" + sources;
        writeFileBytes(sourcesPath(), std::string(reinterpret_cast<const char*>(text.data()),
                                                  text.size() * sizeof(wchar_t)));
    }
    // Its files in the test's own folder, not the prefix's user folder.
    program_ = std::make_unique<ProgramUnderTest>(exe, folder_.path(),
                                                  L"--settings-dir \"" + folder_.path() + L"\"");
    window_ = program_->waitForWindow(kOrvaneClass, kOrvaneTitle, kStartLimitMs);
}

OrvaneSession::~OrvaneSession()
{
    program_->terminate();
}

std::wstring OrvaneSession::status(int part) const
{
    HWND bar = window_ ? findDescendant(window_, L"msctls_statusbar32", kOrvaneStatusBar) : nullptr;
    return bar ? statusBarPart(program_->process(), bar, part) : L"";
}

bool OrvaneSession::waitForStatus(int part, const std::wstring& text, DWORD timeoutMs) const
{
    return waitUntil([&] { return status(part) == text; }, timeoutMs);
}

std::wstring OrvaneSession::navigationText(int controlId) const
{
    HWND view = window_ ? findDescendant(window_, L"NavWndClass") : nullptr;
    HWND value = view ? GetDlgItem(view, controlId) : nullptr;
    return value ? windowText(value) : L"";
}

std::wstring OrvaneSession::waitForNavigationChange(int controlId, const std::wstring& from,
                                                    DWORD timeoutMs) const
{
    std::wstring now;
    waitUntil(
        [&] {
            now = navigationText(controlId);
            return !now.empty() && now != from;
        },
        timeoutMs);
    return now;
}

HWND OrvaneSession::messageList() const
{
    return window_ ? findDescendant(window_, L"ListBox", kOrvaneMessageList) : nullptr;
}

std::vector<std::wstring> OrvaneSession::messageLines() const
{
    HWND list = messageList();
    return list ? listBoxLines(list) : std::vector<std::wstring>{};
}

bool OrvaneSession::waitForMessageContaining(const std::wstring& text, DWORD timeoutMs) const
{
    return waitUntil(
        [&] {
            for (const std::wstring& line : messageLines())
                if (line.find(text) != std::wstring::npos)
                    return true;
            return false;
        },
        timeoutMs);
}

int OrvaneSession::answerMessageBoxes()
{
    int answered = 0;
    for (const wchar_t* caption : {L"Error!", L"Warning!"}) {
        while (HWND box = program_->findOwnWindow(caption)) {
            answerDialog(box);
            ++answered;
            waitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 2000);
            if (answered > 20)
                return answered;
        }
    }
    return answered;
}

bool OrvaneSession::exitAndWait(DWORD timeoutMs, DWORD* exitCode)
{
    command(kOrvaneExit);
    return program_->waitForExit(timeoutMs, exitCode);
}
