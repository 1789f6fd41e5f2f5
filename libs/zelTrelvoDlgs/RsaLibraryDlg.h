#pragma once
// Loads > Response Spectra Library: the user's library of response spectra as one table of
// points. Rows that bear the same spectrum name (ignoring case) make one spectrum, its points
// taken in period order; spectra keep the order of their first rows.
#include <functional>
#include <utility>
#include <vector>

#include "framework/core/Dialog.h"

class CResponseSpectraDlg : public CDialog {
public:
    explicit CResponseSpectraDlg(CWnd* parent = nullptr) : CDialog(0, parent)
    {
        SetDialogTitle("Response Spectra Library");
    }

    struct Spectrum {
        CString Name;
        int BuiltIn = 0;
        std::vector<std::pair<double, double>> Points;  // period (s), spectral acceleration (g)
    };

    // Handed by the command as the other dialogs get them; periods and accelerations in g
    // take no units, and the table draws no curve.
    const int* UnitIds = nullptr;
    COLORREF CurveColor = 0;

    // The library on entry; the edited library after IDOK.
    std::vector<Spectrum> Spectra;
    // The library's own rule for one spectrum: empty when it is valid, else what is wrong.
    std::function<CString(const Spectrum&)> CheckSpectrum;

    int DoModal() override;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

    // One point of the table while the dialog is up.
    struct PointRow {
        CString Spectrum;
        int BuiltIn = 0;
        double Period = 0;
        double Acceleration = 0;
    };
    std::vector<PointRow> Rows;

    static constexpr int MaxNameLength = 127;

private:
    std::vector<Spectrum> m_edited;
};
