// The frame generator's dialog in its two forms: the frame form with its support choice, the
// grid form without it; both write the span texts, origin and rotation back on OK.
#include <gtest/gtest.h>

#include "framework/core/DialogHost.h"
#include "libs/zelTrelvoDlgs/CGenerateFrameDlg.h"

namespace {

// Describes the dialog into a form of its own, so the result holds only what this one call adds.
// Names come back in the order DescribeFields adds them, so the comparisons below check the order
// of the fields as well as their presence.
std::vector<std::string> FieldNames(CGenerateFrameDlg& dialog)
{
    DialogForm form;
    dialog.DescribeFields(form);
    std::vector<std::string> names;
    for (const DialogField& f : form.Fields())
        names.push_back(f.name);
    return names;
}

}  // namespace

TEST(GenerateFrameDialog, FrameFormOffersSupportsAndGridFormDoesNot)
{
    CGenerateFrameDlg frame;
    const std::vector<std::string> common {"SpansX", "SpansY", "SpansZ", "OriginX", "OriginY", "OriginZ",
                                           "Angle", "Axis"};
    std::vector<std::string> withSupports = common;
    // Supports has to come last: the vectors are compared element by element, so a field added in
    // another place fails the test too.
    withSupports.push_back("Supports");
    EXPECT_EQ(FieldNames(frame), withSupports);
    EXPECT_EQ(frame.GetDialogTitle(), CString("Rectangular Frames"));

    CGenerateFrameDlg grid;
    // Mode is set before the dialog is described. The frame object above never sets it, so the
    // frame form is what a newly built dialog gives.
    grid.Mode = CGenerateFrameDlg::MODE_GRID;
    EXPECT_EQ(FieldNames(grid), common);
    EXPECT_EQ(grid.GetDialogTitle(), CString("Drawing Grid"));

    DialogForm form;
    frame.DescribeFields(form);
    const DialogField* supports = form.Find("Supports");
    ASSERT_NE(supports, nullptr);
    // The size is asserted before choices[1] and choices[2] are read, as an index past the end of
    // a vector is undefined.
    ASSERT_EQ(supports->choices.size(), 3u);
    EXPECT_EQ(supports->choices[1], CString("Pinned (111000)"));
    EXPECT_EQ(supports->choices[2], CString("Fixed (111111)"));
    const DialogField* axis = form.Find("Axis");
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->choices, (std::vector<CString> {"X", "Y", "Z"}));
}

TEST(GenerateFrameDialog, ScriptedValuesAreWrittenBackOnOkOnly)
{
    HeadlessDialogHost host;
    ScopedDialogHost use {host};
    // Choice fields are scripted by index, not by text: Axis "0" is the first choice, X, and
    // Supports "2" is the third, "Fixed (111111)", which must arrive as SUPPORT_FIXED. Numbers are
    // given as text and arrive as doubles.
    host.ExpectOk("CGenerateFrameDlg", {{"SpansX", "3@4"},
                                        {"SpansY", "2@3.5"},
                                        {"SpansZ", "2@5"},
                                        {"OriginX", "10"},
                                        {"Angle", "90"},
                                        {"Axis", "0"},
                                        {"Supports", "2"}});
    CGenerateFrameDlg dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.SpansX, CString("3@4"));
    EXPECT_EQ(dialog.SpansY, CString("2@3.5"));
    EXPECT_EQ(dialog.SpansZ, CString("2@5"));
    EXPECT_EQ(dialog.Origin[0], 10.0);
    EXPECT_EQ(dialog.Angle, 90.0);
    EXPECT_EQ(dialog.Axis, 0);
    EXPECT_EQ(dialog.Supports, CGenerateFrameDlg::SUPPORT_FIXED);

    // The grid form has no support field: a script that sets one is refused.
    CGenerateFrameDlg grid;
    grid.Mode = CGenerateFrameDlg::MODE_GRID;
    host.ExpectOk("CGenerateFrameDlg", {{"Supports", "1"}});
    EXPECT_THROW(grid.DoModal(), DialogScriptError);
    // Drops what the refused run may have left in the script, so that the next expectation starts
    // from an empty one.
    host.ClearScript();

    // "nan" reads as a number in C's own conversions, so a finite check is needed to refuse it.
    // Origin[1] must keep its 0, which shows that nothing is written back before the values are
    // accepted.
    host.ExpectOk("CGenerateFrameDlg", {{"OriginY", "nan"}});
    CGenerateFrameDlg refused;
    EXPECT_THROW(refused.DoModal(), DialogScriptError);
    EXPECT_EQ(refused.Origin[1], 0.0);
}
