#pragma once
// A device context that draws with QPainter on a printer page, a preview page or an image.
// Pictures are stretched smoothly into their rectangle.
// Device units are the paint device's pixels (printer dots), y downwards, as the pages expect.

#include "framework/core/Gdi.h"

#include <functional>

class QPainter;
class QFont;

namespace fwqt {

class CQtPainterDC : public CDC {
public:
    // The painter must stay active while the DC draws; width and height are the page's
    // printable area in device units, dpi its resolution.
    CQtPainterDC(QPainter& painter, int width, int height, int dpi, bool printing);

    int GetDeviceCaps(int index) const override;
    BOOL IsPrinting() const override { return Printing ? TRUE : FALSE; }
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const override;
    CSize GetTextExtent(const CString& text) const override;

    // Called before the first primitive of the page is drawn (a printer starts its page then).
    void SetBeforeDraw(std::function<void()> hook) { BeforeDraw = std::move(hook); }

protected:
    void DrawLine(CPoint from, CPoint to) override;
    void DrawText(CPoint at, const CString& text) override;
    void DrawRectangle(const CRect& rect) override;
    void DrawEllipse(const CRect& rect) override;
    void DrawPolyline(const std::vector<CPoint>& points, bool closed) override;
    void DrawImage(const CImage& image, const CRect& dest) override;

private:
    void Prepare(bool fill);
    QFont MakeFont() const;

    QPainter& Painter;
    int Width;
    int Height;
    int Dpi;
    bool Printing;
    std::function<void()> BeforeDraw;
};

}  // namespace fwqt
