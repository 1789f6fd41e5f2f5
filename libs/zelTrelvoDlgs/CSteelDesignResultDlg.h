#pragma once
// Steel Design > Design Result: the results of the last steel design, from which the user may
// add the designed sections to the section pool and give members new sections.
#include <cstdint>
#include <map>

#include "framework/core/Dialog.h"
#include "framework/core/WinTypes.h"
#include "libs/zelTools/pqModelRecords.h"

class CpqStruct;

class CSteelDesignResultDlg : public CDialog {
public:
    explicit CSteelDesignResultDlg(CWnd* parent = nullptr) : CDialog(0, parent) { }

    // What the program hands over.
    CString ModelPath;
    CpqStruct* Model = nullptr;
    pqReport ReportOptions;
    int32_t ReportFontSize = 0;
    COLORREF AlternateRowColor = 0;

    // The user's choices, read after OK: non-zero adds the designed sections to the pool;
    // member id to the name of its new section in the steel section table.
    int32_t PoolFlag = 0;
    std::map<int32_t, CString> SectionChoices;

    // "PoolFlag" and "Choices" (one "member id, section name" a line).
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

private:
    CString m_choicesText;
};
