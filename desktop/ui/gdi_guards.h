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
    explicit MemoryDc(HDC reference, bool make = true)
        : dc_(make ? CreateCompatibleDC(reference) : nullptr)
    {}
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

// An off-screen surface kept for a window's life: made on the first paint, made again only
// when a larger one is asked for. Creating and selecting a bitmap per paint costs round
// trips to the window system under Wine.
class KeptSurface {
public:
    KeptSurface() = default;
    ~KeptSurface()
    {
        release();
    }
    KeptSurface(const KeptSurface&) = delete;
    KeptSurface& operator=(const KeptSurface&) = delete;

    // A DC of at least width x height compatible with `reference`, or null.
    HDC dcFor(HDC reference, int width, int height)
    {
        if (dc_ && width <= width_ && height <= height_)
            return dc_;
        release();
        dc_ = CreateCompatibleDC(reference);
        bitmap_ = dc_ ? CreateCompatibleBitmap(reference, width, height) : nullptr;
        if (!bitmap_) {
            release();
            return nullptr;
        }
        previous_ = SelectObject(dc_, bitmap_);
        width_ = width;
        height_ = height;
        return dc_;
    }
    void release()
    {
        if (dc_ && previous_)
            SelectObject(dc_, previous_);
        if (bitmap_)
            DeleteObject(bitmap_);
        if (dc_)
            DeleteDC(dc_);
        dc_ = nullptr;
        bitmap_ = nullptr;
        previous_ = nullptr;
        width_ = height_ = 0;
    }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// Paints the part of a w x h face that `target` will show - its clip box: a paint's update
// region, or the whole of a bitmap - off screen first, so the screen never shows a
// half-drawn frame, and a paint that changes one readout draws and copies that much rather
// than the whole face. Paint into dc() at the face's own coordinates; present() copies the
// part in one BitBlt. With a KeptSurface the paint draws into it (clipped to the part);
// without one a surface the size of the part is made for this paint. When memory runs out
// dc() is the target itself and present() does nothing.
class BufferedPaint {
public:
    // width x height are the face's size on the screen; `layoutScale` (the screen's pixels
    // per layout pixel) is the scale dc() draws at, so the painter keeps the layout's
    // coordinates at any DPI.
    BufferedPaint(HDC target, int width, int height, KeptSurface* kept = nullptr,
                  double layoutScale = 1.0)
        : target_(target), part_(partShown(target, width, height)),
          keptDc_(kept ? kept->dcFor(target, width, height) : nullptr),
          memory_(target, keptDc_ == nullptr),
          bitmap_(memory_ ? CreateCompatibleBitmap(target, part_.right - part_.left,
                                                   part_.bottom - part_.top)
                          : nullptr),
          selection_(bitmap_ ? memory_.get() : nullptr, bitmap_.get())
    {
        if (keptDc_) {
            // What the last paint left: no clip but this part, the face's own origin.
            SelectClipRgn(keptDc_, nullptr);
            SetViewportOrgEx(keptDc_, 0, 0, nullptr);
            IntersectClipRect(keptDc_, part_.left, part_.top, part_.right, part_.bottom);
        } else if (bitmap_) {
            SetViewportOrgEx(memory_.get(), -part_.left, -part_.top, nullptr);
        }
        scale_ = layoutScale != 1.0 && buffered();
        if (scale_) {
            SetGraphicsMode(dc(), GM_ADVANCED);
            const FLOAT f = static_cast<FLOAT>(layoutScale);
            const XFORM scaled{f, 0, 0, f, 0, 0};
            SetWorldTransform(dc(), &scaled);
        }
    }
    HDC dc() const
    {
        if (keptDc_)
            return keptDc_;
        return bitmap_ ? memory_.get() : target_;
    }
    bool buffered() const
    {
        return keptDc_ || bitmap_.get() != nullptr;
    }
    void present() const
    {
        if (scale_) {
            ModifyWorldTransform(dc(), nullptr, MWT_IDENTITY);
            SetGraphicsMode(dc(), GM_COMPATIBLE);
        }
        if (buffered())
            BitBlt(target_, part_.left, part_.top, part_.right - part_.left,
                   part_.bottom - part_.top, dc(), part_.left, part_.top, SRCCOPY);
    }

private:
    static RECT partShown(HDC target, int width, int height)
    {
        const RECT face{0, 0, width, height};
        RECT box{};
        RECT part{};
        if (GetClipBox(target, &box) == ERROR || !IntersectRect(&part, &box, &face))
            part = RECT{0, 0, 1, 1};  // nothing shows: the smallest surface there is
        return part;
    }

    HDC target_;
    RECT part_;
    HDC keptDc_;
    MemoryDc memory_;
    OwnedBitmap bitmap_;
    SelectionGuard selection_;
    bool scale_ = false;
};

// Draws at the layout's coordinates on a DC in the screen's pixels (an owner-drawn
// button's, say) for as long as it lives.
class LayoutScaleGuard {
public:
    LayoutScaleGuard(HDC dc, double layoutScale) : dc_(dc), on_(dc && layoutScale != 1.0)
    {
        if (!on_)
            return;
        SetGraphicsMode(dc_, GM_ADVANCED);
        const FLOAT f = static_cast<FLOAT>(layoutScale);
        const XFORM scaled{f, 0, 0, f, 0, 0};
        SetWorldTransform(dc_, &scaled);
    }
    ~LayoutScaleGuard()
    {
        if (!on_)
            return;
        ModifyWorldTransform(dc_, nullptr, MWT_IDENTITY);
        SetGraphicsMode(dc_, GM_COMPATIBLE);
    }
    LayoutScaleGuard(const LayoutScaleGuard&) = delete;
    LayoutScaleGuard& operator=(const LayoutScaleGuard&) = delete;

private:
    HDC dc_;
    bool on_;
};
