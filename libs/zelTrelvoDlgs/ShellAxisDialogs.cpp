#include "libs/zelTrelvoDlgs/ShellAxisDialogs.h"

void CMatchLocalXAxesForShells::DescribeFields(DialogForm& form)
{
    form.AddInteger("SourceId", "Source Shell4", SourceId);
}

void CMatchLocalZAxesForShells::DescribeFields(DialogForm& form)
{
    form.AddInteger("SourceId", "Source Shell4", SourceId);
}
