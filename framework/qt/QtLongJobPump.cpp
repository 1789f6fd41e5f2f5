#include "framework/qt/QtLongJobPump.h"

#include <QApplication>
#include <QEventLoop>
#include <QWidget>

namespace fwqt {

CQtLongJobPump::CQtLongJobPump()
{
    SetLongJobPump(this);
}

CQtLongJobPump::~CQtLongJobPump()
{
    SetLongJobPump(nullptr);
}

void CQtLongJobPump::Pump()
{
    // Views schedule their row layout and repaints as posted events; a second pass takes what
    // the first one's layouts scheduled.
    for (int pass = 0; pass < 2; ++pass)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace fwqt
