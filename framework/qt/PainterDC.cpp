#include "framework/qt/PainterDC.h"

#include "framework/core/GdiImage.h"
#include "framework/qt/QtStrings.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cstdlib>

namespace fwqt {

namespace {
QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
}  // namespace

CQtPainterDC::CQtPainterDC(QPainter& painter, int width, int height, int dpi, bool printing)
    : Painter(painter), Width(width), Height(height), Dpi(dpi), Printing(printing)
{
}

int CQtPainterDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case HORZRES: return Width;
    case VERTRES: return Height;
    case LOGPIXELSX:
    case LOGPIXELSY: return Dpi;
    default: return 0;
    }
}

QFont CQtPainterDC::MakeFont() const
{
    const CFont& f = CurrentFont();
    QFont font(ToQString(f.m_faceName));
    // Both signs of a font height are taken as the character height in device units.
    font.setPixelSize(std::max(1, std::abs(f.m_height)));
    font.setWeight(f.m_weight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    font.setItalic(f.m_italic);
    // A face the system lacks ("Arial", "courier new") falls back by its kind.
    font.setStyleHint(f.m_faceName.CompareNoCase("courier new") == 0 ? QFont::Monospace : QFont::SansSerif);
    return font;
}

BOOL CQtPainterDC::GetTextMetrics(TEXTMETRIC* metrics) const
{
    if (!metrics)
        return FALSE;
    const QFontMetrics m(MakeFont(), Painter.device());
    metrics->tmHeight = m.height();
    metrics->tmAscent = m.ascent();
    metrics->tmDescent = m.descent();
    metrics->tmExternalLeading = std::max(0, m.leading());
    metrics->tmAveCharWidth = m.averageCharWidth();
    return TRUE;
}

CSize CQtPainterDC::GetTextExtent(const CString& text) const
{
    const QFontMetrics m(MakeFont(), Painter.device());
    return {m.horizontalAdvance(ToQString(text)), m.height()};
}

void CQtPainterDC::Prepare(bool fill)
{
    if (BeforeDraw) {
        auto hook = std::move(BeforeDraw);
        BeforeDraw = nullptr;
        hook();
    }
    const CPen& p = CurrentPen();
    if (p.m_style == PS_NULL) {
        Painter.setPen(Qt::NoPen);
    } else {
        QPen pen(ToQColor(p.m_color));
        pen.setWidth(std::max(1, p.m_width));
        switch (p.m_style) {
        case PS_DASH: pen.setStyle(Qt::DashLine); break;
        case PS_DOT: pen.setStyle(Qt::DotLine); break;
        case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
        default: pen.setStyle(Qt::SolidLine); break;
        }
        pen.setCapStyle(Qt::FlatCap);
        Painter.setPen(pen);
    }
    const CBrush& b = CurrentBrush();
    Painter.setBrush(fill && !b.m_null ? QBrush(ToQColor(b.m_color)) : QBrush(Qt::NoBrush));
}

void CQtPainterDC::DrawLine(CPoint from, CPoint to)
{
    Prepare(false);
    Painter.drawLine(from.x, from.y, to.x, to.y);
}

void CQtPainterDC::DrawText(CPoint at, const CString& text)
{
    Prepare(false);
    const QFont font = MakeFont();
    const QFontMetrics m(font, Painter.device());
    const QString s = ToQString(text);
    const UINT align = TextAlign();
    // The reference point is the text's left, right or centre and its top, bottom or baseline.
    int dx = 0;
    if ((align & TA_CENTER) == TA_CENTER)
        dx = -m.horizontalAdvance(s) / 2;
    else if (align & TA_RIGHT)
        dx = -m.horizontalAdvance(s);
    int dy = m.ascent();  // top
    if ((align & TA_BASELINE) == TA_BASELINE)
        dy = 0;
    else if (align & TA_BOTTOM)
        dy = -m.descent();
    Painter.save();
    Painter.setFont(font);
    Painter.setPen(ToQColor(TextColor()));
    Painter.translate(at.x, at.y);
    // Escapement: tenths of a degree counter-clockwise on a page whose y grows downwards.
    if (const int esc = CurrentFont().m_escapement)
        Painter.rotate(-esc / 10.0);
    Painter.drawText(QPoint(dx, dy), s);
    Painter.restore();
}

void CQtPainterDC::DrawRectangle(const CRect& r)
{
    Prepare(true);
    Painter.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
}

void CQtPainterDC::DrawEllipse(const CRect& r)
{
    Prepare(true);
    Painter.drawEllipse(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
}

void CQtPainterDC::DrawPolyline(const std::vector<CPoint>& points, bool closed)
{
    Prepare(closed);
    QPolygon polygon;
    for (const CPoint& p : points)
        polygon << QPoint(p.x, p.y);
    if (closed)
        Painter.drawPolygon(polygon);
    else
        Painter.drawPolyline(polygon);
}

void CQtPainterDC::DrawImage(const CImage& image, const CRect& r)
{
    Prepare(false);
    const QImage picture(image.Rgba().data(), image.GetWidth(), image.GetHeight(), image.GetWidth() * 4,
                         QImage::Format_RGBA8888);
    Painter.save();
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Painter.drawImage(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), picture);
    Painter.restore();
}

}  // namespace fwqt
