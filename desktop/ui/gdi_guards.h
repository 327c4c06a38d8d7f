// Owners for the GDI objects a paint makes or selects, so that every early return gives
// back what was taken: a leaked DC or bitmap per paint exhausts the process's GDI quota
// within hours on a dashboard that repaints every second.
#pragma once

#include <windows.h>

// Selects `object` into `dc` and puts the previous object back when it goes.
class SelectionGuard {
public:
    SelectionGuard(HDC dc, HGDIOBJ object)
        : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr)
    {}
    ~SelectionGuard()
    {
        if (previous_)
            SelectObject(dc_, previous_);
    }
    SelectionGuard(const SelectionGuard&) = delete;
    SelectionGuard& operator=(const SelectionGuard&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A memory DC compatible with `reference`, deleted when it goes.
class MemoryDc {
public:
    explicit MemoryDc(HDC reference) : dc_(CreateCompatibleDC(reference)) {}
    ~MemoryDc()
    {
        if (dc_)
            DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC get() const
    {
        return dc_;
    }
    explicit operator bool() const
    {
        return dc_ != nullptr;
    }

private:
    HDC dc_;
};

// Any GDI object (bitmap, font, pen, brush) deleted when its owner goes. Deselect it
// first: a SelectionGuard made after this one is destroyed before it.
template <typename Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle) : handle_(handle) {}
    ~GdiObject()
    {
        reset();
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    GdiObject(GdiObject&& other) noexcept : handle_(other.release()) {}
    GdiObject& operator=(GdiObject&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    Handle get() const
    {
        return handle_;
    }
    explicit operator bool() const
    {
        return handle_ != nullptr;
    }
    Handle release()
    {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }
    void reset(Handle handle = nullptr)
    {
        if (handle_)
            DeleteObject(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

using OwnedBitmap = GdiObject<HBITMAP>;
using OwnedFont = GdiObject<HFONT>;

// A w x h off-screen surface compatible with `target`: paint into dc(), then present()
// copies it to (x, y) of the target in one BitBlt, so the screen never shows a half-drawn
// frame. When memory runs out dc() is the target itself and present() does nothing.
class BufferedPaint {
public:
    BufferedPaint(HDC target, int width, int height)
        : target_(target), width_(width), height_(height), memory_(target),
          bitmap_(memory_ ? CreateCompatibleBitmap(target, width, height) : nullptr),
          selection_(bitmap_ ? memory_.get() : nullptr, bitmap_.get())
    {}
    HDC dc() const
    {
        return bitmap_ ? memory_.get() : target_;
    }
    bool buffered() const
    {
        return bitmap_.get() != nullptr;
    }
    void present() const
    {
        if (bitmap_)
            BitBlt(target_, 0, 0, width_, height_, memory_.get(), 0, 0, SRCCOPY);
    }

private:
    HDC target_;
    int width_;
    int height_;
    MemoryDc memory_;
    OwnedBitmap bitmap_;
    SelectionGuard selection_;
};
