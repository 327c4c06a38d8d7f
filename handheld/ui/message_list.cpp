// The development view's message list: the newest 100 lines of raw traffic, last one
// selected, repainted about once a second while data flows.
#include <atomic>
#include <cstring>
#include <cwchar>

#include "link_values.h"
#include "message_batch.h"
#include "message_line.h"
#include "resource_ids.h"
#include "views.h"

namespace {

// Created by the user-interface thread; the reader adds lines through window messages.
HWND messageList = nullptr;
// Set while the reader holds the list's repaint; the timer then lets it repaint once.
std::atomic<bool> redrawHeld{false};

// Lines of the chunk being decoded, by the thread that decodes it (the reader, or the
// window's own thread for a network or replay source); handed to the list at the end of the
// chunk, from the reader in one window message, so a fast receiver costs one cross-thread
// call per chunk instead of several per line.
MessageBatch batch;
// The window's own thread is decoding a chunk: its lines are batched like the reader's.
bool windowThreadBatching = false;

bool onListThread()
{
    return messageList != nullptr &&
           GetWindowThreadProcessId(messageList, nullptr) == GetCurrentThreadId();
}

void trimAndSelect()
{
    LRESULT count = SendMessageW(messageList, LB_GETCOUNT, 0, 0);
    for (; count > kMessageListLines; --count)
        SendMessageW(messageList, LB_DELETESTRING, 0, 0);
    if (count > 0)
        SendMessageW(messageList, LB_SETCURSEL, static_cast<WPARAM>(count - 1), 0);
}

void appendLine(const wchar_t* line)
{
    if (messageList == nullptr)
        return;
    SendMessageW(messageList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    trimAndSelect();
}

void listText(const char* text)
{
    const int length = messageLineLength(protocolMode.load(), text);
    if (length < 0)
        return;
    // On the list's own thread a line outside a chunk goes in at once; the others wait for
    // the chunk's end, as they came: only those the list takes are widened.
    if (!windowThreadBatching && onListThread()) {
        wchar_t wide[kMessageLineChars + 1];
        widenMessageLine(text, length, wide);
        appendLine(wide);
    } else {
        batch.add(text, length);
    }
}

}  // namespace

void beginMessageBatch()
{
    if (onListThread())
        windowThreadBatching = true;
}

void flushMessageLines()
{
    if (windowThreadBatching && onListThread()) {
        windowThreadBatching = false;
        if (batch.count() > 0)
            takeMessageBatch(reinterpret_cast<LPARAM>(&batch));
        batch.clear();
        return;
    }
    if (batch.count() == 0)
        return;
    HWND list = messageList;
    HWND owner = list != nullptr ? GetParent(list) : nullptr;
    if (owner != nullptr)
        SendMessageW(owner, kMessageBatchMessage, 0, reinterpret_cast<LPARAM>(&batch));
    batch.clear();
}

void takeMessageBatch(LPARAM lParam)
{
    const auto* lines = reinterpret_cast<const MessageBatch*>(lParam);
    if (messageList == nullptr || lines == nullptr)
        return;
    // The list repaints what came when the timer lets it, not at each addition.
    setMessageListRedraw(false);
    // Only what can stay in the list is added.
    for (int i = 0; i < lines->count(); ++i) {
        wchar_t wide[kMessageLineChars + 1];
        widenMessageLine(lines->line(i), lines->length(i), wide);
        SendMessageW(messageList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide));
    }
    trimAndSelect();
}

HWND createMessageList(HWND parent, HINSTANCE instance, const RECT& area)
{
    messageList =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"listbox", L"",
                        WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY, area.left,
                        area.top, area.right - area.left, area.bottom - area.top, parent,
                        reinterpret_cast<HMENU>(IDC_MESSAGE_LIST), instance, nullptr);
    if (messageList != nullptr) {
        HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
        SendMessageW(messageList, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // Room to scroll to the end of the longest line the list keeps.
        HDC dc = GetDC(messageList);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(messageList, dc);
        SendMessageW(messageList, LB_SETHORIZONTALEXTENT,
                     static_cast<WPARAM>(metrics.tmAveCharWidth * kMessageLineChars), 0);
    }
    redrawHeld.store(false);
    windowThreadBatching = false;
    return messageList;
}

void onMessageLine(NmeaStreamParser& parser, const char* text)
{
    if (parser.lineChecksum() != NmeaChecksum::Wrong) {
        listText(text);
        return;
    }
    // A line with a wrong checksum is listed for what it is; no view took it.
    constexpr char kMark[] = "  (bad checksum)";
    char marked[kNmeaLineLimit + sizeof kMark];
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n'))
        --length;
    if (length > kNmeaLineLimit)
        length = kNmeaLineLimit;
    std::memcpy(marked, text, length);
    std::memcpy(marked + length, kMark, sizeof kMark);
    listText(marked);
}
void onMessageLine(SirfStreamParser&, const char* text)
{
    listText(text);
}

void addMessageListLine(const wchar_t* line)
{
    appendLine(line);
}

void addMessageListSentence(const wchar_t* sentence)
{
    if (messageList == nullptr || sentence == nullptr)
        return;
    RECT client{};
    GetClientRect(messageList, &client);
    const int room = client.right - client.left - 4;  // the list's own margin
    HDC dc = GetDC(messageList);
    if (dc == nullptr)
        return;
    HGDIOBJ oldFont =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(messageList, WM_GETFONT, 0, 0)));
    const wchar_t* rest = sentence;
    while (*rest != L'\0') {
        // The longest run of whole words that fits; a word wider than the list stands alone.
        int length = static_cast<int>(wcslen(rest));
        if (length > kMessageLineChars - 2)
            length = kMessageLineChars - 2;
        int take = 0;
        for (int end = 1; end <= length; ++end) {
            if (end < length && rest[end] != L' ')
                continue;
            SIZE size{};
            GetTextExtentPoint32W(dc, rest, end, &size);
            if (size.cx > room && take > 0)
                break;
            take = end;
        }
        wchar_t line[kMessageLineChars + 1];
        swprintf(line, kMessageLineChars + 1, L"%.*ls\r\n", take, rest);
        appendLine(line);
        rest += take;
        while (*rest == L' ')
            ++rest;
    }
    SelectObject(dc, oldFont);
    ReleaseDC(messageList, dc);
}

void clearMessageList()
{
    if (messageList != nullptr)
        SendMessageW(messageList, LB_RESETCONTENT, 0, 0);
}

void setMessageListRedraw(bool on)
{
    if (messageList == nullptr)
        return;
    if (!on) {
        if (!redrawHeld.exchange(true))
            SendMessageW(messageList, WM_SETREDRAW, FALSE, 0);
        return;
    }
    if (redrawHeld.exchange(false)) {
        SendMessageW(messageList, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(messageList, nullptr, TRUE);
    }
}
