#include "message_boxes.h"

#include <atomic>

namespace {
std::atomic<MessageBoxHandler> installedHandler{nullptr};
}

int showMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    MessageBoxHandler handler = installedHandler.load();
    if (handler != nullptr)
        return handler(owner, text, caption, type);
    return MessageBoxW(owner, text, caption, type);
}

void setMessageBoxHandler(MessageBoxHandler handler)
{
    installedHandler.store(handler);
}
