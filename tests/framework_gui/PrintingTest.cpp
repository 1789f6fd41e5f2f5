#include "tests/support/GuiTestMain.h"

#include "framework/core/Printing.h"
#include "framework/core/View.h"
#include "framework/qt/PainterDC.h"
#include "framework/qt/QtPrintBackend.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A view that prints framed, numbered pages; PageCount 0 leaves the count unknown.
class CPagesView : public CView {
public:
    int PageCount = 3;
    UINT BlankPage = 0;
    std::vector<UINT> Printed;
    int Width = 0;

    BOOL OnPreparePrinting(CPrintInfo* info) override
    {
        if (PageCount > 0)
            info->SetMaxPage(static_cast<UINT>(PageCount));
        return DoPreparePrinting(info);
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override
    {
        Printed.push_back(info->m_nCurPage);
        Width = dc->GetDeviceCaps(HORZRES);
        if (info->m_nCurPage == BlankPage)
            return;
        const int w = dc->GetDeviceCaps(HORZRES), h = dc->GetDeviceCaps(VERTRES);
        const int margin = std::min(w, h) * 3 / 100;
        dc->Rectangle(margin, margin, w - margin, h - margin);
        CFont font;
        font.CreateFont(-MulDiv(10, dc->GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0,
                        0, 0, FF_MODERN, "Arial");
        CFont* old = dc->SelectObject(&font);
        dc->SetTextAlign(TA_RIGHT | TA_TOP);
        CString text;
        text.Format("Page %d", static_cast<int>(info->m_nCurPage));
        dc->TextOut(w - margin, margin / 5, text);
        dc->SelectObject(old);
    }
};

int PdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = f.readAll();
    int pages = 0;
    for (qsizetype at = data.indexOf("/Type /Page"); at >= 0; at = data.indexOf("/Type /Page", at + 1)) {
        if (data.mid(at, 12) != "/Type /Pages")
            ++pages;
    }
    return pages;
}

int PrintToPdf(CPagesView& view, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The set-up step of the default (headless) backend accepts: no dialog here.
    CPrintInfo info;
    if (!view.OnPreparePrinting(&info))
        return -2;
    return fwqt::CQtPrintBackend::PrintOn(view, info, printer, false);
}

TEST(Printing, PagesCountedBlankOrStoppedAsTheViewSays)
{
    guitest::App();
    QTemporaryDir dir;
    struct Case {
        int count;
        UINT blank;
        int pages;
    };
    // Three pages; the middle one blank but still a page; an unknown count stops after one.
    for (const Case c : {Case{3, 0, 3}, Case{3, 2, 3}, Case{3, 3, 3}, Case{0, 0, 1}}) {
        CPagesView view;
        view.PageCount = c.count;
        view.BlankPage = c.blank;
        const QString path = dir.filePath(QStringLiteral("job%1_%2.pdf").arg(c.count).arg(c.blank));
        EXPECT_EQ(PrintToPdf(view, path), c.pages);
        EXPECT_EQ(PdfPageCount(path), c.pages) << c.count << " blank " << c.blank;
        EXPECT_EQ(view.Printed.front(), 1u);
        EXPECT_GT(view.Width, 1000);  // printer dots
    }
}

TEST(Printing, PrintPreviewShowsThePagesAndNeverWaitsForAUser)
{
    guitest::App();
    fwqt::CQtPrintBackend backend;
    backend.SetBeforeModal([](QWidget& w) {
        QTimer::singleShot(300, &w, [&w] { static_cast<QDialog&>(w).reject(); });
    });
    SetPrintBackend(&backend);
    CPagesView view;
    view.PageCount = 2;
    EXPECT_TRUE(AFXPrintPreview(&view));
    ASSERT_GE(view.Printed.size(), 2u);
    EXPECT_EQ(view.Printed[0], 1u);
    EXPECT_EQ(view.Printed[1], 2u);
    SetPrintBackend(nullptr);
}

TEST(Printing, CancelledPrintDialogPrintsNothing)
{
    guitest::App();
    fwqt::CQtPrintBackend backend;
    bool sawDialog = false;
    backend.SetBeforeModal([&](QWidget& w) {
        sawDialog = qobject_cast<QPrintDialog*>(&w) != nullptr;
        QTimer::singleShot(0, &w, [&w] { static_cast<QDialog&>(w).reject(); });
    });
    SetPrintBackend(&backend);
    CPagesView view;
    EXPECT_FALSE(RunPrintJob(view, FALSE));
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(view.Printed.empty());
    SetPrintBackend(nullptr);
}

TEST(PainterDC, DrawsWhereThePageLayoutsExpect)
{
    guitest::App();
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        fwqt::CQtPainterDC dc(painter, 400, 300, 96, true);
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 400);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
        EXPECT_TRUE(dc.IsPrinting());

        CPen red(PS_SOLID, 3, RGB(255, 0, 0));
        CPen* oldPen = dc.SelectObject(&red);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(10, 10, 110, 60);
        dc.SelectObject(oldPen);

        CFont font;
        font.CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_MODERN, "Arial");
        dc.SelectObject(&font);
        TEXTMETRIC tm;
        ASSERT_TRUE(dc.GetTextMetrics(&tm));
        EXPECT_GE(tm.tmHeight, 20);
        EXPECT_LE(tm.tmHeight, 30);
        const CSize extent = dc.GetTextExtent("WWWW");
        EXPECT_GT(extent.cx, 40);

        dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
        dc.TextOut(390, 290, "WWWW");  // ends at x 390, sits on y 290

        CFont up;
        up.CreateFont(-20, 0, 900, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_MODERN, "Arial");
        dc.SelectObject(&up);
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        dc.TextOut(200, 250, "WWWWWW");  // runs upwards from (200, 250)
    }
    // The frame's left edge is red, its inside untouched.
    EXPECT_EQ(QColor(image.pixel(11, 30)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(60, 35)), QColor(Qt::white));

    auto inkIn = [&](QRect r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (QColor(image.pixel(x, y)).lightness() < 128)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkIn(QRect(330, 265, 60, 25)));   // right-aligned text left of 390, above 290
    EXPECT_FALSE(inkIn(QRect(392, 200, 8, 100)));  // nothing right of the reference point
    EXPECT_FALSE(inkIn(QRect(300, 291, 100, 9)));  // nothing below it
    EXPECT_TRUE(inkIn(QRect(200, 150, 25, 95)));   // the rotated text goes up
    EXPECT_FALSE(inkIn(QRect(230, 200, 60, 45)));  // not to the right
}

}  // namespace
