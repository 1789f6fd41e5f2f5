#pragma once
// Printing and print preview of a view. The view says how many pages there are
// (OnPreparePrinting) and draws one page at a time (OnPrint → OnDraw with a printing CDC);
// the print backend supplies the pages: the Qt backend a printer or a preview, the headless
// one recording pages.
//
// What a print backend must do in Run: for a preview, show the pages (and print them when the
// user asks); otherwise print them. Either way it drives the pages through PrintPages, one CDC
// per page.

#include <functional>
#include <memory>
#include <vector>

#include "framework/core/Gdi.h"

class CView;

struct CPrintInfo {
  UINT GetMinPage() const { return m_minPage; }
  UINT GetMaxPage() const { return m_maxPage; }
  void SetMinPage(UINT page) { m_minPage = page; }
  void SetMaxPage(UINT page) { m_maxPage = page; }

  UINT m_nCurPage = 1;
  BOOL m_bPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  CRect m_rectDraw;  // the printable area of the current page

 private:
  UINT m_minPage = 1;
  UINT m_maxPage = 0xFFFF;
};

class IPrintBackend {
 public:
  virtual ~IPrintBackend() = default;
  // The print set-up step of a print (not of a preview): TRUE to go on.
  virtual BOOL PreparePrinting(CView& view, CPrintInfo& info) = 0;
  // Shows (preview) or prints the job; FALSE when it could not be done or was cancelled.
  virtual BOOL Run(CView& view, CPrintInfo& info) = 0;
  // File > Print Setup: the printer and page chosen for the jobs that follow; TRUE on OK.
  virtual BOOL PrintSetup() { return TRUE; }
};

IPrintBackend& GetPrintBackend();
void SetPrintBackend(IPrintBackend* backend);  // not owned; null: the headless one

// The page loop: OnBeginPrinting, then for each page from min to max (while
// m_bContinuePrinting) OnPrepareDC and OnPrint with the DC that 'pageDC' gives for it, then
// OnEndPrinting. Returns the number of pages drawn; a DC asked for a page that OnPrepareDC then
// stopped is not a page (the backend drops it).
int PrintPages(CView& view, CPrintInfo& info, const std::function<CDC&(UINT page)>& pageDC);

// File Print and Print Preview of a view: OnPreparePrinting, then the backend.
BOOL RunPrintJob(CView& view, BOOL preview);
inline BOOL AFXPrintPreview(CView* view) { return view ? RunPrintJob(*view, TRUE) : FALSE; }

// Prints into recording pages: every job is kept for tests.
class HeadlessPrintBackend : public IPrintBackend {
 public:
  HeadlessPrintBackend(int pageWidth = 4800, int pageHeight = 6600, int dpi = 600)
      : m_width(pageWidth), m_height(pageHeight), m_dpi(dpi) {}
  BOOL PreparePrinting(CView& view, CPrintInfo& info) override { return m_acceptPrintSetup ? TRUE : FALSE; }
  BOOL Run(CView& view, CPrintInfo& info) override;
  BOOL PrintSetup() override {
    ++m_printSetups;
    return TRUE;
  }

  struct Job {
    bool preview = false;
    std::vector<std::unique_ptr<RecordingDC>> pages;
  };
  std::vector<Job> m_jobs;
  bool m_acceptPrintSetup = true;
  int m_printSetups = 0;

 private:
  int m_width, m_height, m_dpi;
};
