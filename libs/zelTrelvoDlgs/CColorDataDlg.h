#pragma once
// Settings > Colors: the general colour table and one colour per load case. The static helpers
// give the default colours without showing anything.
#include <cstdint>
#include <vector>

#include "framework/core/Dialog.h"
#include "framework/core/WinTypes.h"
#include "libs/zelTools/pqLoadRecords.h"

constexpr int ColorItemCount = 54;

class CColorDataDlg : public CDialog {
public:
    explicit CColorDataDlg(CWnd* parent = nullptr);

    // The default general colours (one per colour item, entry 0 the background) and the two
    // colour options.
    static void GetGeneralDefaults(int& printBackground, int& useMaterialColorCue, COLORREF* colorTable);
    // Fills every entry of the list with the default case colours, which repeat in a cycle.
    static void GetCaseDefaults(std::vector<COLORREF>& caseColors);

    int PrintBackground = 0;
    int UseMaterialColorCue = 0;
    COLORREF ColorTable[ColorItemCount] = {};
    std::vector<COLORREF> CaseColors;
    const std::vector<pqLoadCase>* LoadCases = nullptr;
    // The colour items' names, as the program lists them (numbered when not given).
    std::vector<CString> ColorNames;
    int SaveAsDefault = 0;  // read back: store the colours as the user's defaults too

    int DoModal() override;
    void DescribeFields(DialogForm& form) override;

    // The colours as rows of "R, G, B" texts while the dialog is up.
    struct ColorRow {
        CString Name;
        CString Color;
    };
    std::vector<ColorRow> GeneralRows;
    std::vector<ColorRow> CaseRows;
    bool OnAccept(CString* reason) override;
    static CString ColorText(COLORREF c);
    static bool ParseColor(const CString& text, COLORREF& out);
};
