#include <gtest/gtest.h>

#include "framework/core/DialogHost.h"
#include "framework/core/HeadlessPeers.h"
#include "framework/core/ViewPaint.h"
#include "framework/core/WinApp.h"
#include "framework/core/Wnd.h"

namespace {

// Notes whether a paint was running when each box was asked for.
class PaintWatchingHost : public HeadlessDialogHost {
 public:
  int MessageBox(const CString& text, const CString& caption, UINT type) override {
    askedWhilePainting.push_back(IsPaintRunning());
    return HeadlessDialogHost::MessageBox(text, caption, type);
  }
  std::vector<bool> askedWhilePainting;
};

class CBoxWnd : public CWnd {
 public:
  CBoxWnd() { AttachPeer(std::make_unique<HeadlessWindowPeer>(this)); }
  void OnPaint() override {
    ++paints;
    answers.push_back(AfxMessageBox("first", MB_YESNO | MB_DEFBUTTON2));
    answers.push_back(AfxMessageBox("second", MB_OKCANCEL));
    order.push_back("painted");
  }
  int paints = 0;
  std::vector<int> answers;
  std::vector<std::string> order;
};

TEST(ViewPaint, MessageBoxesAskedWhilePaintingFollowTheFrameInOrder) {
  PaintWatchingHost host;
  ScopedDialogHost scoped(host);
  CBoxWnd wnd;
  wnd.Invalidate();
  wnd.UpdateWindow();

  EXPECT_EQ(wnd.paints, 1);
  // Answered at once with each box's default button; shown once the frame is done.
  EXPECT_EQ(wnd.answers, (std::vector<int>{IDNO, IDOK}));
  ASSERT_EQ(host.Records().size(), 2u);
  EXPECT_EQ(host.Records()[0].name, CString("first"));
  EXPECT_EQ(host.Records()[1].name, CString("second"));
  EXPECT_EQ(host.askedWhilePainting, (std::vector<bool>{false, false}));
  EXPECT_FALSE(IsPaintRunning());

  // Outside a paint a box is shown at once and answers for itself.
  host.ExpectMessageBox(IDYES);
  EXPECT_EQ(AfxMessageBox("now", MB_YESNO | MB_DEFBUTTON2), IDYES);
  EXPECT_EQ(host.Records().size(), 3u);
}

TEST(ViewPaint, WorkWaitingForAPaintGoesThroughThePosterAfterTheOutermostOne) {
  std::vector<std::function<void()>> posted;
  SetAfterPaintPoster([&](std::function<void()> work) { posted.push_back(std::move(work)); });
  int ran = 0;
  {
    const CPaintScope outer;
    {
      const CPaintScope inner;
      RunWhenNotPainting([&] { ++ran; });
    }
    EXPECT_TRUE(posted.empty());
  }
  SetAfterPaintPoster({});
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(ran, 0);
  posted.front()();
  EXPECT_EQ(ran, 1);
}

}  // namespace
