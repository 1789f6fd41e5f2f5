#include "framework/core/ViewPaint.h"

#include <string>
#include <utility>
#include <vector>

#include "framework/core/DialogHost.h"
#include "framework/core/WinApp.h"

namespace {

thread_local int paintDepth = 0;
thread_local std::vector<std::function<void()>> waiting;
AfterPaintPoster poster;

void HandOnWaitingWork() {
  std::vector<std::function<void()>> work;
  work.swap(waiting);
  for (auto& w : work) {
    if (poster)
      poster(std::move(w));
    else
      w();
  }
}

}  // namespace

CPaintScope::CPaintScope() { ++paintDepth; }

CPaintScope::~CPaintScope() {
  if (--paintDepth == 0 && !waiting.empty()) HandOnWaitingWork();
}

bool IsPaintRunning() { return paintDepth > 0; }

void RunWhenNotPainting(std::function<void()> work) {
  if (!work) return;
  if (paintDepth == 0) {
    work();
    return;
  }
  waiting.push_back(std::move(work));
}

void SetAfterPaintPoster(AfterPaintPoster p) { poster = std::move(p); }

BOOL DeferMessageBoxWhilePainting(const char* text, UINT type, UINT helpId, int* answer) {
  if (!IsPaintRunning()) return FALSE;
  if (answer) *answer = HeadlessDialogHost::DefaultButton(type);
  RunWhenNotPainting([message = std::string(text ? text : ""), type, helpId] {
    AfxMessageBox(message.c_str(), type, helpId);
  });
  return TRUE;
}
