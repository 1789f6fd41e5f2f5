#include "framework/qt/QtPrintBackend.h"

#include "framework/core/View.h"
#include "framework/qt/PainterDC.h"
#include "framework/qt/QtImageCodec.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <vector>

namespace fwqt {

CQtPrintBackend::CQtPrintBackend() : ThePrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    InstallQtImageCodec();
}

CQtPrintBackend::~CQtPrintBackend() = default;

BOOL CQtPrintBackend::PreparePrinting(CView&, CPrintInfo& info)
{
    QPrintDialog dialog(ThePrinter.get(), QApplication::activeWindow());
    const UINT last = info.GetMaxPage();
    if (last != 0xFFFF) {
        dialog.setMinMax(static_cast<int>(info.GetMinPage()), static_cast<int>(last));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    if (BeforeModal)
        BeforeModal(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;
    if (ThePrinter->printRange() == QPrinter::PageRange && ThePrinter->fromPage() > 0) {
        info.SetMinPage(static_cast<UINT>(ThePrinter->fromPage()));
        info.SetMaxPage(static_cast<UINT>(ThePrinter->toPage()));
    }
    return TRUE;
}

BOOL CQtPrintBackend::PrintSetup()
{
    QPageSetupDialog dialog(ThePrinter.get(), QApplication::activeWindow());
    if (BeforeModal)
        BeforeModal(dialog);
    return dialog.exec() == QDialog::Accepted ? TRUE : FALSE;
}

int CQtPrintBackend::PrintOn(CView& view, CPrintInfo& info, QPrinter& printer, bool preview)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return -1;
    const int dpi = printer.resolution();
    const QRect area = printer.pageLayout().paintRectPixels(dpi);
    // A page exists from its first drawing, or once the next page is asked for (a blank page
    // is a page); a page that the view then stops is never started.
    std::vector<std::unique_ptr<CQtPainterDC>> pages;
    bool pageOpen = true;  // the printer starts on its first page
    bool pending = false;
    auto startPage = [&] {
        if (!pageOpen)
            printer.newPage();
        pageOpen = false;
        pending = false;
    };
    info.m_bContinuePrinting = TRUE;
    info.m_bPreview = preview ? TRUE : FALSE;
    const int printed = PrintPages(view, info, [&](UINT) -> CDC& {
        if (pending)
            startPage();  // the previous page stayed blank
        pending = true;
        painter.resetTransform();
        auto dc = std::make_unique<CQtPainterDC>(painter, area.width(), area.height(), dpi, true);
        dc->SetBeforeDraw([&] {
            if (pending)
                startPage();
        });
        pages.push_back(std::move(dc));
        return *pages.back();
    });
    if (pending && printed == static_cast<int>(pages.size()))
        startPage();
    painter.end();
    return printed;
}

BOOL CQtPrintBackend::Run(CView& view, CPrintInfo& info)
{
    if (!info.m_bPreview)
        return PrintOn(view, info, *ThePrinter, false) >= 0 ? TRUE : FALSE;
    QPrintPreviewDialog preview(ThePrinter.get(), QApplication::activeWindow());
    preview.setWindowTitle(QStringLiteral("Print Preview"));
    const CPrintInfo start = info;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* printer) {
        // Each rendering (and a print from the preview) runs the job from its start.
        info = start;
        PrintOn(view, info, *printer, true);
    });
    if (BeforeModal)
        BeforeModal(preview);
    preview.exec();
    return TRUE;
}

BOOL CQtPrintBackend::PrintDocument(const std::function<void(QPrinter&)>& draw)
{
    QPrintDialog dialog(ThePrinter.get(), QApplication::activeWindow());
    if (BeforeModal)
        BeforeModal(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;
    draw(*ThePrinter);
    return TRUE;
}

BOOL CQtPrintBackend::PreviewDocument(const std::function<void(QPrinter&)>& draw)
{
    QPrintPreviewDialog preview(ThePrinter.get(), QApplication::activeWindow());
    preview.setWindowTitle(QStringLiteral("Print Preview"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* printer) { draw(*printer); });
    if (BeforeModal)
        BeforeModal(preview);
    preview.exec();
    return TRUE;
}

}  // namespace fwqt
