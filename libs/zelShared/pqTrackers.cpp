/*
 * Follows a drag through the window's TrackDrag and keeps both ends; with a null window or no drag
 * the release falls back to the press point, so the band has no extent.
 */
#include "libs/zelShared/pqTrackers.h"

BOOL CRectTrackerEx::TrackRubberBand(CWnd* wnd, CPoint press, BOOL)
{
    CPoint release = press;
    const bool dragged = wnd && wnd->TrackDrag(press, release, m_moved);
    if (!dragged)
        release = press;
    m_rect = CRect {press.x, press.y, release.x, release.y};
    return dragged ? TRUE : FALSE;
}

BOOL pqglLineTracker::TrackRubberBand(CWnd* wnd, CPoint press, BOOL)
{
    CPoint release = press;
    const bool dragged = wnd && wnd->TrackDrag(press, release, m_moved);
    if (!dragged)
        release = press;
    m_start = press;
    m_end = release;
    return dragged ? TRUE : FALSE;
}
