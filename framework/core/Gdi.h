#pragma once
// Drawing on a page: a device context with the calls printed pages use (fonts, pens, brushes,
// aligned text, lines, rectangles, ellipses, polylines, pictures: CImage::Draw) in device
// units with y growing
// downwards. A backend implements the Draw* primitives for its device (a printer page, a
// preview); RecordingDC keeps them as text for tests.

#include <string>
#include <vector>

#include "framework/core/CString.h"
#include "framework/core/WinTypes.h"

class CImage;

// GetDeviceCaps indices.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
// Text alignment (SetTextAlign): one horizontal and one vertical flag.
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_NULL = 5;
// Font weights, character sets and families (the set is kept, not interpreted).
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE DEFAULT_PITCH = 0;
// Mapping mode and background mode.
inline constexpr int MM_TEXT = 1;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;

// a × b / c rounded, as the page layouts compute point sizes in device units.
int MulDiv(int a, int b, int c);

struct TEXTMETRIC {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
};

class CFont {
 public:
  // Height in device units (negative: character height, positive: cell height; both are
  // taken as the character height); escapement in tenths of a degree, counter-clockwise.
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, const char* faceName);
  void DeleteObject() { m_created = false; }
  bool IsCreated() const { return m_created; }

  int m_height = -16;
  int m_escapement = 0;
  int m_weight = FW_NORMAL;
  bool m_italic = false;
  CString m_faceName = "Arial";

 private:
  bool m_created = false;
};

class CPen {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color);
  void DeleteObject() {}
  int m_style = PS_SOLID;
  int m_width = 1;  // 0 draws one device unit wide
  COLORREF m_color = 0;
};

class CBrush {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color);
  void DeleteObject() {}
  bool m_null = false;
  COLORREF m_color = RGB(255, 255, 255);
};

class CDC {
 public:
  CDC();
  virtual ~CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  virtual int GetDeviceCaps(int index) const = 0;
  virtual BOOL IsPrinting() const = 0;

  int SetMapMode(int mode);
  CFont* SelectObject(CFont* font);
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  // WHITE_BRUSH, NULL_BRUSH, BLACK_PEN or NULL_PEN; returns nothing to select back (select the
  // previous object of the same kind instead).
  void SelectStockObject(int index);
  COLORREF SetTextColor(COLORREF color);
  UINT SetTextAlign(UINT align);
  int SetBkMode(int mode);

  virtual BOOL GetTextMetrics(TEXTMETRIC* metrics) const = 0;
  virtual CSize GetTextExtent(const CString& text) const = 0;

  CPoint MoveTo(int x, int y);
  BOOL LineTo(int x, int y);
  BOOL TextOut(int x, int y, const CString& text);
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Ellipse(int left, int top, int right, int bottom);
  BOOL Polyline(const CPoint* points, int count);
  BOOL Polygon(const CPoint* points, int count);

  const CFont& CurrentFont() const { return *m_font; }
  const CPen& CurrentPen() const { return *m_pen; }
  const CBrush& CurrentBrush() const { return *m_brush; }
  COLORREF TextColor() const { return m_textColor; }
  UINT TextAlign() const { return m_textAlign; }

 protected:
  friend class CImage;
  // Primitives with the current pen, brush, font, colour and alignment.
  virtual void DrawLine(CPoint from, CPoint to) = 0;
  virtual void DrawText(CPoint at, const CString& text) = 0;
  virtual void DrawRectangle(const CRect& rect) = 0;
  virtual void DrawEllipse(const CRect& rect) = 0;
  virtual void DrawPolyline(const std::vector<CPoint>& points, bool closed) = 0;
  // The whole image stretched into the rectangle (never empty).
  virtual void DrawImage(const CImage& image, const CRect& dest) = 0;

 private:
  CFont m_defaultFont;
  CPen m_defaultPen;
  CBrush m_defaultBrush;
  CPen m_nullPen;
  CBrush m_nullBrush;
  CFont* m_font;
  CPen* m_pen;
  CBrush* m_brush;
  CPoint m_position;
  COLORREF m_textColor = 0;
  UINT m_textAlign = TA_LEFT | TA_TOP;
  int m_bkMode = OPAQUE;
};

// A page that keeps what was drawn, one line of text per primitive, for tests and for
// checking layouts without a printer. Text metrics are fixed: character height = |font
// height|, average width half of that, no external leading.
class RecordingDC : public CDC {
 public:
  RecordingDC(int width, int height, int dpi = 600, bool printing = true)
      : m_width(width), m_height(height), m_dpi(dpi), m_printing(printing) {}
  int GetDeviceCaps(int index) const override;
  BOOL IsPrinting() const override { return m_printing ? TRUE : FALSE; }
  BOOL GetTextMetrics(TEXTMETRIC* metrics) const override;
  CSize GetTextExtent(const CString& text) const override;

  // "line x1,y1 x2,y2 pen=style/width/color", "text x,y align=A font=Face/height/weight/esc
  // color=C 'text'", "rect l,t r,b", "ellipse l,t r,b", "polyline n" / "polygon n",
  // "image l,t r,b WxH".
  std::vector<std::string> m_ops;

 protected:
  void DrawLine(CPoint from, CPoint to) override;
  void DrawText(CPoint at, const CString& text) override;
  void DrawRectangle(const CRect& rect) override;
  void DrawEllipse(const CRect& rect) override;
  void DrawPolyline(const std::vector<CPoint>& points, bool closed) override;
  void DrawImage(const CImage& image, const CRect& dest) override;

 private:
  std::string PenText() const;
  int m_width, m_height, m_dpi;
  bool m_printing;
};
