#pragma once
// File > Advanced > Generate SolverVorn Source Code: the runs the generated program makes and
// the namespace and class it is written in.
#include "framework/core/Dialog.h"

class CGenerateSolverVornSourceCodeDlg : public CDialog {
public:
    explicit CGenerateSolverVornSourceCodeDlg(CWnd* parent = nullptr) : CDialog(0, parent)
    {
        SetDialogTitle("Generate SolverVorn Source Code");
    }

    int StaticAnalysis = 1;
    int FrequencyAnalysis = 0;
    int ResponseSpectrumAnalysis = 0;
    int Report = 0;
    CString Namespace;
    CString ClassName;

    void DescribeFields(DialogForm& form) override;
    // The class name must be a C# identifier and the namespace identifiers joined by dots:
    // the generated program would not compile otherwise.
    bool OnAccept(CString* reason) override;
};

// A C# identifier (letters, digits and "_", not beginning with a digit) that is no keyword.
bool IsCSharpIdentifier(const std::string& text);
