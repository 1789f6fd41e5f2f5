#pragma once
// Settings > Tools > Unit Conversion: a value in one unit shown in another unit of the same
// quantity, from the program's unit tables. The result follows each edit. Temperatures are
// converted as readings (32 F is 0 C), the other quantities by their factors.
#include "framework/core/Dialog.h"

class CUnitConversionDlg : public CDialog {
public:
    explicit CUnitConversionDlg(CWnd* parent = nullptr);

    int FromUnit = 0;     // unit ids of the unit tables
    int ToUnit = 0;
    double Value = 1.0;
    CString Result;       // the converted value, or why there is none

    // Result := Value converted; false (Result the reason) for units of two quantities.
    bool Convert();
    // The value converted between two unit ids of one block; false when they differ in block.
    static bool ConvertValue(double value, int fromId, int toId, double& out);

    void DescribeFields(DialogForm& form) override;
};
