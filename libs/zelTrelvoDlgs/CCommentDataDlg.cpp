#include "libs/zelTrelvoDlgs/CCommentDataDlg.h"

#include <string>

#include "libs/zelTools/pqUnitTables.h"

namespace {

CString CoordinateLabel(const char* axis, const int32_t* ids)
{
    const int32_t id = ids ? ids[0] : -1;
    CString label(axis);
    if (id >= 0 && id < UNIT_COUNT)
        label += CString(" (") + UnitNameTable[id] + ")";
    return label;
}

DialogTable::Column TextColumn(std::vector<pqComment>* rows)
{
    DialogTable::Column c;
    c.name = "Text";
    c.label = "Text";
    c.kind = DialogField::Kind::Text;
    c.get = [rows](size_t r) { return CString((*rows)[r].Text.c_str()); };
    c.set = [rows](size_t r, const CString& text, CString* error) {
        if (text.str().size() > CCommentDataDlg::MaxTextLength) {
            if (error)
                *error = "a comment holds at most 255 characters";
            return false;
        }
        (*rows)[r].Text = text.str();
        return true;
    };
    return c;
}

}  // namespace

void CCommentDataDlg::DescribeFields(DialogForm& form)
{
    if (!Comments)
        return;
    form.AddTable("Comments", "Comments", *Comments)
        .Column("X", CoordinateLabel("X", UnitIds), &pqComment::x)
        .Column("Y", CoordinateLabel("Y", UnitIds), &pqComment::y)
        .Column("Z", CoordinateLabel("Z", UnitIds), &pqComment::z)
        .Column("Placement", "Placement code", &pqComment::Alignment);
    form.Find("Comments")->table->columns.push_back(TextColumn(Comments));
}
