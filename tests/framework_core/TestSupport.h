#pragma once
// Small helpers shared by the framework tests: a private settings folder and a minimal document,
// view and frame set that log what reaches them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/DialogHost.h"
#include "framework/core/HeadlessPeers.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Document.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"
#include "tests/support/Sandbox.h"

// Points the settings store at a fresh temporary folder for the test's lifetime.
class TempSettingsDir : public trelvo::test::Sandbox {
 public:
  TempSettingsDir() : Sandbox("settings", SettingsOnly, true) {}
  const std::filesystem::path& Path() const { return SettingsDir(); }
};

// Everything a test's classes log, in order.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class LogDoc : public CDocument {
 public:
  struct Update {
    CView* sender;
    LPARAM hint;
    CObject* object;
  };
  BOOL OnNewDocument() override {
    Log().push_back("doc:new");
    return CDocument::OnNewDocument();
  }
  BOOL OnSaveDocument(const char* path) override {
    Log().push_back(std::string("doc:save ") + path);
    savedTo = path;
    SetModifiedFlag(FALSE);
    return TRUE;
  }
  void DeleteContents() override { Log().push_back("doc:delete-contents"); }
  CString savedTo;
};

class LogView : public CView {
 public:
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override {
    updates.push_back({sender, hint, object});
    CView::OnUpdate(sender, hint, object);
  }
  void OnInitialUpdate() override {
    Log().push_back("view:initial-update");
    CView::OnInitialUpdate();
  }
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override {
    Log().push_back(activate ? "view:activate" : "view:deactivate");
    CView::OnActivateView(activate, activated, deactivated);
  }
  std::vector<LogDoc::Update> updates;
};
