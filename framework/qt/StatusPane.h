#pragma once
// A pane of the status bar. It asks for its nominal width, or its text's where that is wider,
// but gives way when the window is narrower than all panes together, showing its text cut with an ellipsis (the whole text as
// its tip), so that no pane ever draws over its neighbour.

#include <QLabel>
#include <QString>

namespace fwqt {

class CStatusPane : public QLabel {
    Q_OBJECT
public:
    CStatusPane(int nominalWidth, QWidget* parent);

    void SetFullText(const QString& text);
    const QString& FullText() const { return Full; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowFitted();

    int NominalWidth;
    QString Full;
};

}  // namespace fwqt
