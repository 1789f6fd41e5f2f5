#pragma once
// The document of a report window: only the path of the HTML report a model's report command
// wrote. It never reads the file (the view shows it) and never enters the recent-file list,
// which lists models only.

#include <memory>

#include "framework/core/Document.h"

class CReportDoc : public CDocument {
public:
    static std::unique_ptr<CDocument> CreateObject() { return std::make_unique<CReportDoc>(); }
    // The framework's, with the recent-file flag always off.
    void SetPathName(const char* path, BOOL addToMRU = TRUE) override;
    BOOL OnNewDocument() override;
};
