/*
 * Keeps the full text apart from the label's own, which holds only what fits. A new text and a
 * resize both end in ShowFitted, which cuts again from the full copy, so a shortened text grows
 * back as the pane widens.
 */
#include "framework/qt/StatusPane.h"

#include <algorithm>

#include <QFontMetrics>

namespace fwqt {

CStatusPane::CStatusPane(int nominalWidth, QWidget* parent) : QLabel(parent), NominalWidth(nominalWidth)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void CStatusPane::SetFullText(const QString& text)
{
    if (text == Full)
        return;
    Full = text;
    // sizeHint measures Full, so the layout is told only after Full is set.
    updateGeometry();
    ShowFitted();
}

QSize CStatusPane::sizeHint() const
{
    // Wide enough for the whole text where there is room.
    const int whole = fontMetrics().horizontalAdvance(Full) + 2 * frameWidth() + 2 * margin() + 4;
    return {std::max(NominalWidth, whole), QLabel::sizeHint().height()};
}

QSize CStatusPane::minimumSizeHint() const
{
    // Room for a letter and the ellipsis.
    const int least = fontMetrics().horizontalAdvance(QStringLiteral("W\u2026")) + 2 * frameWidth() + 2 * margin();
    return {std::min(least, NominalWidth), QLabel::minimumSizeHint().height()};
}

void CStatusPane::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    ShowFitted();
}

void CStatusPane::ShowFitted()
{
    const int room = contentsRect().width() - 2 * margin();
    // Margins wider than the contents would give a negative room, which counts as zero.
    const QString shown = fontMetrics().elidedText(Full, Qt::ElideRight, std::max(room, 0));
    if (shown != text())
        setText(shown);
    setToolTip(shown == Full ? QString() : Full);
}

}  // namespace fwqt
