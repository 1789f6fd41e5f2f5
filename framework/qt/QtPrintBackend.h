#pragma once
// Printing and print preview of views on QPrinter: the print set-up dialog, the preview
// dialog, and the page loop drawing each page through a device context on the printer.

#include "framework/core/Printing.h"

#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace fwqt {

class CQtPrintBackend : public IPrintBackend {
public:
    CQtPrintBackend();
    ~CQtPrintBackend() override;

    BOOL PreparePrinting(CView& view, CPrintInfo& info) override;
    BOOL Run(CView& view, CPrintInfo& info) override;
    // The page set-up dialog on the printer every job uses.
    BOOL PrintSetup() override;

    // The printer every job uses; its settings stay from job to job, as a print set-up does.
    QPrinter& Printer() { return *ThePrinter; }
    // Runs the view's pages on a printer; the number of pages printed, -1 when the printer
    // could not be started.
    static int PrintOn(CView& view, CPrintInfo& info, QPrinter& printer, bool preview);

    // Documents that lay out their own pages (the HTML view) on the same printer: the print
    // dialog, then 'draw'; or the preview, which calls 'draw' for each rendering. FALSE when
    // the dialog was cancelled.
    BOOL PrintDocument(const std::function<void(QPrinter&)>& draw);
    BOOL PreviewDocument(const std::function<void(QPrinter&)>& draw);

    // Called with each modal window (print dialog, preview) before it runs, for tests.
    void SetBeforeModal(std::function<void(QWidget&)> hook) { BeforeModal = std::move(hook); }

private:
    std::unique_ptr<QPrinter> ThePrinter;
    std::function<void(QWidget&)> BeforeModal;
};

}  // namespace fwqt
