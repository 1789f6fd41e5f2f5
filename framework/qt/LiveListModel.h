#pragma once
// A live list of lines as a Qt list model: rows are inserted as lines are appended, so a view
// shows them as soon as it paints.

#include <QAbstractListModel>

#include <memory>

#include "framework/core/LiveList.h"

namespace fwqt {

class CLiveListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CLiveListModel(const CLiveList& list, QObject* parent = nullptr);
    ~CLiveListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    // Takes the lines appended since the last call (on this model's thread).
    void Sync();

    std::shared_ptr<CLiveList::State> List;
    int Watcher = 0;
    int Shown = 0;
};

}  // namespace fwqt
