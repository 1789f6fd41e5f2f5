// The interaction diagram and the section sketch on a real paint device: the diagram's pixels
// lie where its control points map, and the two viewers as the user sees them (screenshots).
#include <functional>
#include <string>

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>

#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/PainterDC.h"
#include "framework/qt/QtDialogHost.h"
#include "libs/zelTrelvoDlgs/CRcSectionsDlg.h"
#include "tests/support/DesignedColumn.h"
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

namespace {

bool Reddish(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 120 && qBlue(c) < 120;
}

// Some red pixel in the box right of and above the point (where its label is written).
bool RedNear(const QImage& image, CPoint at)
{
    for (int y = at.y - 14; y <= at.y; ++y)
        for (int x = at.x; x <= at.x + 16; ++x)
            if (image.rect().contains(x, y) && Reddish(image.pixel(x, y)))
                return true;
    return false;
}

TEST(InteractionDiagramGui, LabelsArePaintedAtTheControlPoints)
{
    guitest::App();
    CpqStruct model;
    trelvo::test::AddDesignedColumn(model, "C16x16");
    CRcColumnResultDataDlg dialog;
    dialog.Model = &model;
    dialog.Kind = RC_DIAGRAM_PMX_PLUS;
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<CPoint> marks;
    {
        QPainter painter(&image);
        fwqt::CQtPainterDC dc(painter, 800, 600, 96, false);
        marks = dialog.DrawDiagram(dc, CRect {0, 0, 800, 600});
    }
    ASSERT_EQ(marks.size(), 6u);
    for (const CPoint& m : marks)
        EXPECT_TRUE(RedNear(image, m)) << m.x << "," << m.y;
    // Away from every mark and curve (top left corner, inside the frame's margin) stays white.
    EXPECT_EQ(image.pixel(5, 5), QColor(Qt::white).rgb());
    image.save(QString::fromStdString(guitest::OutputFolder() + "/interaction-pmx-image.png"));
}

// Shows the dialog through the Qt host, saves what it looks like and closes it.
void Screenshot(CDialog& dialog, const std::string& file)
{
    fwqt::CQtDialogHost host;
    host.SetBeforeModal([&](QWidget& w) {
        QTimer::singleShot(300, &w, [&w, file] {
            w.grab().save(QString::fromStdString(guitest::OutputFolder() + "/" + file));
            static_cast<QDialog&>(w).done(QDialog::Rejected);
        });
    });
    ScopedDialogHost scoped(host);
    dialog.DoModal();
}

TEST(InteractionDiagramGui, ViewersAsShown)
{
    guitest::App();
    CpqStruct model;
    trelvo::test::AddDesignedColumn(model, "C16x16");
    CRcColumnResultDataDlg diagram;
    diagram.Model = &model;
    diagram.Kind = RC_DIAGRAM_PMX_PLUS;
    Screenshot(diagram, "interaction-pmx-dialog.png");
    CRcSectionsDlg sections;
    sections.Sections = &model.ConcreteSections;
    Screenshot(sections, "rc-sections-dialog.png");
    const QImage shot(QString::fromStdString(guitest::OutputFolder() + "/interaction-pmx-dialog.png"));
    ASSERT_FALSE(shot.isNull());
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            red += Reddish(shot.pixel(x, y));
    EXPECT_GT(red, 200);  // the curve and the labels
}

}  // namespace
