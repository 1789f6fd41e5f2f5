/*
 * Mirrors a shared list as rows: Sync raises Shown to the list's count, and rowCount and data
 * answer from Shown alone.
 */
#include "framework/qt/LiveListModel.h"

#include "framework/qt/QtStrings.h"

#include <QPointer>
#include <QThread>

namespace fwqt {

CLiveListModel::CLiveListModel(const CLiveList& list, QObject* parent)
    : QAbstractListModel(parent), List(list.Shared())
{
    Shown = static_cast<int>(List->Count());
    Watcher = List->Watch([self = QPointer<CLiveListModel>(this)] {
        if (!self)
            return;
        // Views need row signals on the model's own thread; the queued call tests self again
        // because the model may be gone by then.
        if (QThread::currentThread() == self->thread())
            self->Sync();
        else
            QMetaObject::invokeMethod(self.data(), [self] { if (self) self->Sync(); }, Qt::QueuedConnection);
    });
}

CLiveListModel::~CLiveListModel()
{
    List->Unwatch(Watcher);
}

void CLiveListModel::Sync()
{
    const int count = static_cast<int>(List->Count());
    // An earlier queued call may have taken these lines already.
    if (count <= Shown)
        return;
    // The last row is inclusive: Shown 3 and count 5 insert rows 3 to 4.
    beginInsertRows({}, Shown, count - 1);
    Shown = count;
    endInsertRows();
}

int CLiveListModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children.
    return parent.isValid() ? 0 : Shown;
}

QVariant CLiveListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Shown || role != Qt::DisplayRole)
        return {};
    return ToQString(List->Line(static_cast<std::size_t>(index.row())));
}

}  // namespace fwqt
