#pragma once
// The rubber-band trackers of the model view: they follow a drag from the press point to the
// release and keep both ends. Drawing the band is the view's (its paint draws the band from
// the positions heard on the way), so they work the same in a window and offscreen.

#include "framework/core/Wnd.h"

#include <functional>

class CDC;

class CRectTrackerEx {
public:
    // 0 selection box, 1 zoom window, 2 pan vector.
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    void SetContext(CDC* dc, void* glContext)
    {
        m_dc = dc;
        m_glContext = glContext;
    }
    // Hears each position of the drag (the band's far corner).
    void SetMoveHandler(std::function<void(CPoint)> moved) { m_moved = std::move(moved); }
    // Non-zero when the user dragged away from 'press'; the rectangle runs from the press to the
    // release point either way (empty at the press point for a click).
    BOOL TrackRubberBand(CWnd* wnd, CPoint press, BOOL allowInvert = TRUE);
    void GetTrackRect(CRect* rect) const { *rect = m_rect; }

private:
    int m_mode = 0;
    CDC* m_dc = nullptr;
    void* m_glContext = nullptr;
    std::function<void(CPoint)> m_moved;
    CRect m_rect;
};

class pqglLineTracker {
public:
    void SetContext(CDC* dc, void* glContext)
    {
        m_dc = dc;
        m_glContext = glContext;
    }
    void SetMoveHandler(std::function<void(CPoint)> moved) { m_moved = std::move(moved); }
    BOOL TrackRubberBand(CWnd* wnd, CPoint press, BOOL allowInvert = TRUE);
    void GetLinePoint(CPoint* start, CPoint* end) const
    {
        *start = m_start;
        *end = m_end;
    }

private:
    CDC* m_dc = nullptr;
    void* m_glContext = nullptr;
    std::function<void(CPoint)> m_moved;
    CPoint m_start, m_end;
};
