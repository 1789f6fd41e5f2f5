#pragma once
// File > Append File: the model file to append, where its numbering starts, whether its loads
// come along, the move and the merge after it.
#include <cstdint>
#include <functional>

#include "framework/core/Dialog.h"

class CAppendFileDlg : public CDialog {
public:
    enum Kind { Node = 0, Member = 1, Shell4 = 2, Brick = 3, KindCount = 4 };

    explicit CAppendFileDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Append File"); }
    // The open model's unit choices: the offsets are in its length unit.
    const int32_t* UnitIds = nullptr;
    // The first id of the appended nodes, members, Shell4s and bricks.
    int StartIds[KindCount] = {1, 1, 1, 1};
    // The open model's first free ids: a start id below one is refused, since appended records
    // go to the end of lists of ascending ids. Past the largest id where the model holds it.
    long long FirstFreeIds[KindCount] = {1, 1, 1, 1};
    // The ids the chosen file's nodes, members, Shell4s and bricks span (largest less smallest;
    // below 0 where it has none), when the file can be read: a start id that would carry them
    // past the largest id is refused.
    std::function<bool(const CString& path, long long (&spans)[KindCount])> FileIdSpans;
    int Loads = 1;  // load cases, loads, masses and combinations come along
    int Merge = 1;  // coincident nodes and elements are merged afterwards
    double Dx = 0.0, Dy = 0.0, Dz = 0.0;
    CString FilePath;

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};
