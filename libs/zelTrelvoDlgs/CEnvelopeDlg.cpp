/*
 * Shows only the combination rows; the inherited DoModal fills them and stores the result on OK.
 */
#include "libs/zelTrelvoDlgs/CEnvelopeDlg.h"

void CEnvelopeDlg::DescribeFields(DialogForm& form)
{
    form.AddTable("Combinations", "Load combinations of the envelope", Rows, false)
        .Column("Name", "Load combination", &Row::Name)
        .ReadOnly()
        .Column("Chosen", "Include", &Row::Chosen, DialogField::Kind::Check);
}
