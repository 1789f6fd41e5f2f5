#include "commands/PickPoint.h"

#include <deque>

#include "document/CommandEcho.h"
#include "document/PointPickView.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"

namespace {

constexpr UINT WM_RUN_POSTED = WM_APP + 0x51;

// Work run after the messages already queued on the GUI thread.
class CPostedWork : public CWnd {
public:
    void Post(std::function<void()> work)
    {
        m_work.push_back(std::move(work));
        PostMessage(WM_RUN_POSTED);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_RUN_POSTED)
            return CWnd::WindowProc(message, wParam, lParam);
        if (m_work.empty())
            return 0;
        std::function<void()> work = std::move(m_work.front());
        m_work.pop_front();
        work();
        return 0;
    }

private:
    std::deque<std::function<void()>> m_work;
};

CPostedWork& PostedWork()
{
    // Left to the end of the process: the framework's handle table may go first.
    static CPostedWork* work = new CPostedWork;
    return *work;
}

// Bumped by every wait and every pick, so a late re-arm of an earlier wait does nothing.
unsigned g_waitGeneration = 0;

CView* ActiveViewOf(const CMainDoc& document)
{
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    CView* view = child ? child->GetActiveView() : nullptr;
    return view && view->GetDocument() == &document ? view : nullptr;
}

}  // namespace

bool StartPointPick(CMainDoc& document, std::function<void()> rerun)
{
    CView* view = ActiveViewOf(document);
    auto* waiting = dynamic_cast<IPointPickView*>(view);
    if (!waiting)
        return false;
    const unsigned generation = ++g_waitGeneration;
    std::function<void()> callback = [rerun = std::move(rerun)] {
        ++g_waitGeneration;
        // A copy: the rerun may replace the view's callback, which holds this closure.
        const std::function<void()> run = rerun;
        run();
    };
    waiting->WaitForPointPick(callback, PickPointPrompt);
    // A command given while the view waited had its echo post a cancel to the view, which
    // arrives after this handler and would end the new wait: take it up again after that.
    const HWND hwnd = view->GetSafeHwnd();
    PostedWork().Post([hwnd, generation, callback] {
        if (generation != g_waitGeneration)
            return;
        CWnd* still = CWnd::FromHandle(hwnd);
        auto* again = dynamic_cast<IPointPickView*>(still);
        auto* interaction = dynamic_cast<IInteractionView*>(still);
        if (again && interaction && interaction->GetMouseMode() == 5)
            again->WaitForPointPick(callback, PickPointPrompt);
    });
    return true;
}
