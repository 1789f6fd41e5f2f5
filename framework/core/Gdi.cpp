/*
 * Keeps the drawing state of a device context and turns each drawing call into a primitive of the
 * derived class. The Select and Set calls change the current font, pen, brush, colour or
 * alignment, and a later LineTo, TextOut or Polygon passes on coordinates only, so state must be
 * set before the call it is meant for. RecordingDC implements the primitives by reading that state
 * back through the Current accessors and appending one string per primitive to m_ops, in call
 * order.
 */
#include "framework/core/Gdi.h"

#include "framework/core/GdiImage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Rounds to nearest with halves away from zero: half the divisor is added to the magnitudes and
// the sign is put back last. MulDiv(10, 600, 72) gives (6000 + 36) / 72 = 83, and MulDiv(-5, 1, 2)
// gives -3. A zero divisor returns -1.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // Widened before multiplying, since a * b can exceed the range of int.
  const long long p = static_cast<long long>(a) * b;
  const long long q = (std::llabs(p) + std::llabs(static_cast<long long>(c)) / 2) / std::llabs(static_cast<long long>(c));
  return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}

BOOL CFont::CreateFont(int height, int, int escapement, int, int weight, BYTE italic, BYTE, BYTE, BYTE, BYTE, BYTE,
                       BYTE, BYTE, const char* faceName) {
  m_height = height == 0 ? -16 : height;
  m_escapement = escapement;
  m_weight = weight == 0 ? FW_NORMAL : weight;
  m_italic = italic != 0;
  m_faceName = faceName && *faceName ? faceName : "Arial";
  m_created = true;
  return TRUE;
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
  m_style = style;
  m_width = width < 0 ? 0 : width;
  m_color = color;
  return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
  m_null = false;
  m_color = color;
  return TRUE;
}

// The selection pointers start at the context's own default objects, so they are never null.
CDC::CDC() : m_font(&m_defaultFont), m_pen(&m_defaultPen), m_brush(&m_defaultBrush) {
  m_nullPen.CreatePen(PS_NULL, 0, 0);
  m_nullBrush.m_null = true;
}

int CDC::SetMapMode(int mode) { return MM_TEXT; }  // device units are the only mapping in use

// Only the pointer is kept, so the font must outlive its selection. Null selects the default font,
// and the old pointer is returned for selecting back later.
CFont* CDC::SelectObject(CFont* font) {
  CFont* old = m_font;
  m_font = font ? font : &m_defaultFont;
  return old;
}

CPen* CDC::SelectObject(CPen* pen) {
  CPen* old = m_pen;
  m_pen = pen ? pen : &m_defaultPen;
  return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  CBrush* old = m_brush;
  m_brush = brush ? brush : &m_defaultBrush;
  return old;
}

void CDC::SelectStockObject(int index) {
  switch (index) {
    case WHITE_BRUSH: m_brush = &m_defaultBrush; break;
    case NULL_BRUSH: m_brush = &m_nullBrush; break;
    case BLACK_PEN: m_pen = &m_defaultPen; break;
    case NULL_PEN: m_pen = &m_nullPen; break;
    // An unknown index leaves the pen and brush as they were.
    default: break;
  }
}

COLORREF CDC::SetTextColor(COLORREF color) {
  const COLORREF old = m_textColor;
  m_textColor = color;
  return old;
}

UINT CDC::SetTextAlign(UINT align) {
  const UINT old = m_textAlign;
  m_textAlign = align;
  return old;
}

int CDC::SetBkMode(int mode) {
  const int old = m_bkMode;
  m_bkMode = mode;
  return old;
}

CPoint CDC::MoveTo(int x, int y) {
  const CPoint old = m_position;
  m_position = {x, y};
  return old;
}

BOOL CDC::LineTo(int x, int y) {
  // Drawn before m_position moves, because the old position is the start of the line.
  DrawLine(m_position, {x, y});
  m_position = {x, y};
  return TRUE;
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
  DrawText({x, y}, text);
  return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
  DrawRectangle({left, top, right, bottom});
  return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
  DrawEllipse({left, top, right, bottom});
  return TRUE;
}

BOOL CDC::Polyline(const CPoint* points, int count) {
  // One point makes no line, so nothing is drawn and the caller gets FALSE.
  if (!points || count < 2) return FALSE;
  DrawPolyline(std::vector<CPoint>(points, points + count), false);
  return TRUE;
}

BOOL CDC::Polygon(const CPoint* points, int count) {
  if (!points || count < 2) return FALSE;
  DrawPolyline(std::vector<CPoint>(points, points + count), true);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------

int RecordingDC::GetDeviceCaps(int index) const {
  switch (index) {
    case HORZRES: return m_width;
    case VERTRES: return m_height;
    case LOGPIXELSX:
    case LOGPIXELSY: return m_dpi;
    default: return 0;
  }
}

BOOL RecordingDC::GetTextMetrics(TEXTMETRIC* metrics) const {
  if (!metrics) return FALSE;
  const int h = std::abs(CurrentFont().m_height);
  metrics->tmHeight = h;
  // Taken as the remainder so that ascent and descent add up to the height: for 16, 13 + 3.
  metrics->tmAscent = h - h / 5;
  metrics->tmDescent = h / 5;
  metrics->tmExternalLeading = 0;
  metrics->tmAveCharWidth = h / 2;
  return TRUE;
}

CSize RecordingDC::GetTextExtent(const CString& text) const {
  const int h = std::abs(CurrentFont().m_height);
  // With the default height of -16, five characters measure 40 by 16.
  return {text.GetLength() * (h / 2), h};
}

std::string RecordingDC::PenText() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "pen=%d/%d/%06x", CurrentPen().m_style, CurrentPen().m_width, CurrentPen().m_color);
  return buf;
}

void RecordingDC::DrawLine(CPoint from, CPoint to) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "line %d,%d %d,%d ", from.x, from.y, to.x, to.y);
  m_ops.push_back(buf + PenText());
}

void RecordingDC::DrawText(CPoint at, const CString& text) {
  const CFont& f = CurrentFont();
  char buf[160];
  std::snprintf(buf, sizeof buf, "text %d,%d align=%u font=%s/%d/%d/%d color=%06x '", at.x, at.y, TextAlign(),
                f.m_faceName.c_str(), f.m_height, f.m_weight, f.m_escapement, TextColor());
  // The text is appended outside buf, so its length is not bound by the buffer.
  m_ops.push_back(buf + text.str() + "'");
}

// The record names the pen but not the brush, so two fills give the same line.
void RecordingDC::DrawRectangle(const CRect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "rect %d,%d %d,%d ", r.left, r.top, r.right, r.bottom);
  m_ops.push_back(buf + PenText());
}

void RecordingDC::DrawEllipse(const CRect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "ellipse %d,%d %d,%d ", r.left, r.top, r.right, r.bottom);
  m_ops.push_back(buf + PenText());
}

// The first point is not repeated for a closed shape; only the leading word tells the two apart,
// as in "polygon 0,0 10,0 5,8 pen=0/1/000000".
void RecordingDC::DrawPolyline(const std::vector<CPoint>& points, bool closed) {
  std::string op = closed ? "polygon" : "polyline";
  for (const CPoint& p : points) op += " " + std::to_string(p.x) + "," + std::to_string(p.y);
  m_ops.push_back(op + " " + PenText());
}

void RecordingDC::DrawImage(const CImage& image, const CRect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "image %d,%d %d,%d %dx%d", r.left, r.top, r.right, r.bottom, image.GetWidth(),
                image.GetHeight());
  m_ops.push_back(buf);
}
