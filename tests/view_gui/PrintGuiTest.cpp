// Printing from the real program's model window: the captured images printed to a PDF file
// through the Qt print backend, read back as text, and Print Current View's preview on screen.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/MainApp.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/Printing.h"
#include "framework/qt/QtPrintBackend.h"
#include "tests/support/Sandbox.h"
#include "view/MainView.h"
#include "view/ViewPrinting.h"

namespace {

namespace fs = std::filesystem;

// Drives print jobs from an open model view and checks what came out, mostly by turning each PDF
// back into text and counting known strings against the number of pages. Each test makes its
// sandbox, application and session, gets the single view through the fixture, and then sets the
// view's job kind before the job is prepared and printed. For the reports the view's page map has
// to be filled before that as well. The preview test goes another way: it installs its own backend
// for one command and closes the preview from a timer.
std::string PdfText(const std::string& path)
{
    const std::string command = "pdftotext -layout '" + path + "' -";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    // A pipe that could not be opened gives an empty text, so the counts made from it are 0 and
    // the callers' expectations fail there.
    if (!pipe)
        return text;
    std::array<char, 4096> buffer {};
    // Appends by the length read, not up to a terminator, so the form feeds between pages and any
    // zero bytes are kept.
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get()))
        text.append(buffer.data(), n);
    return text;
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". A hit may also be part of a longer word or number: "Page 1" would be counted in
// "Page 10", which matters once a job has ten pages.
int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Keeps no state of its own: the sandbox, application and session are locals of each test and are
// only passed in by reference.
class PrintGui : public ::testing::Test {
protected:
    // The example frame copied into a folder of its own, so its captures land there.
    CMainView* Open(guitest::GuiSession& session)
    {
        // A null result stands for a session that did not start as well as for a number of views
        // other than one; the tests assert on it before they use the view.
        if (!session.Started())
            return nullptr;
        session.Activate();
        session.Process(500);
        // The window as the user sees it before printing (this also paints it once).
        session.SaveScreenshot(guitest::OutputFolder() + "/print-window.png");
        const auto views = AllMainViews();
        return views.size() == 1 ? views[0] : nullptr;
    }
    std::string CopiedExample(const trelvo::test::Sandbox& sandbox)
    {
        const fs::path folder = sandbox.Folder("models");
        fs::create_directories(folder);
        const fs::path model = folder / "frame3d.trv";
        fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples/frame3d.trv", model,
                      fs::copy_options::overwrite_existing);
        return model.string();
    }
};

TEST_F(PrintGui, CapturedImagesPrintToAPdfWithTitleBlockAndPageNumbers)
{
    trelvo::test::Sandbox sandbox {"printpdf", trelvo::test::Sandbox::SettingsAndData};
    CMainApp app;
    guitest::GuiSession session(app, {CopiedExample(sandbox)});
    CMainView* view = Open(session);
    ASSERT_NE(view, nullptr);
    // Each capture command adds one image to the document's list, and each image is to become one
    // page, which is why 3 comes back in all the counts below.
    for (int i = 0; i < 3; ++i)
        view->OnCmdMsg(ID_CAPTURE, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(view->GetDocument()->ViewImageList.size(), 3u);

    const std::string pdf = (sandbox.Folder("models") / "captures.pdf").string();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    view->PrintJobKind = PRINT_CAPTURED_IMAGES;
    CPrintInfo info;
    info.m_bPreview = TRUE;  // no print dialog: the printer is set up here
    ASSERT_TRUE(view->OnPreparePrinting(&info));
    EXPECT_EQ(fwqt::CQtPrintBackend::PrintOn(*view, info, printer, false), 3);

    const std::string text = PdfText(pdf);
    EXPECT_EQ(Count(text, "Project/Job: frame3d.trv"), 3) << text;
    EXPECT_EQ(Count(text, "Trelvo V26.07 (2026.07)"), 3);
    // Each number must occur exactly once, which catches a repeated or skipped page that the total
    // alone would miss.
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(Count(text, "Page " + std::to_string(page)), 1) << page;
    EXPECT_EQ(Count(text, "\f"), 3);  // pdftotext ends each page with a form feed
}

// The slab example analysed and designed, its interaction diagram pages and its concrete member
// report printed to PDF files; the first page of each is kept as a picture to look at.
TEST_F(PrintGui, DesignAndReportPagesPrintToPdf)
{
    trelvo::test::Sandbox sandbox {"printdesign", trelvo::test::Sandbox::SettingsAndData};
    const fs::path folder = sandbox.Folder("models");
    fs::create_directories(folder);
    const fs::path model = folder / "slab_rc.trv";
    fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples/slab_rc.trv", model, fs::copy_options::overwrite_existing);
    CMainApp app;
    guitest::GuiSession session(app, {model.string()});
    CMainView* view = Open(session);
    ASSERT_NE(view, nullptr);
    CMainDoc* doc = view->GetDocument();
    // The design works on the results of the analysis, so a failed solution ends the test here; 0
    // is the value for success.
    ASSERT_EQ(doc->ExecuteStatic(), 0);
    doc->ExecuteConcreteDesign();
    ASSERT_FALSE(doc->ConcreteSections.empty());

    // Prints one job of the given kind to its own PDF and returns the page count with the text.
    // Printer and print info are made anew for each call, while the job kind and page map stay on
    // the view, so the map must be set before a report is printed. The checks inside are EXPECT
    // because an ASSERT, which returns nothing, does not compile in a lambda with a result.
    auto print = [&](int kind, const std::string& name, int shownPage = 1) {
        const std::string pdf = (folder / (name + ".pdf")).string();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        view->PrintJobKind = kind;
        CPrintInfo info;
        info.m_bPreview = TRUE;
        EXPECT_TRUE(view->OnPreparePrinting(&info));
        const int pages = fwqt::CQtPrintBackend::PrintOn(*view, info, printer, false);
        const std::string png = guitest::OutputFolder() + "/" + name;
        const std::string page = std::to_string(shownPage);
        // The same number as first and last page picks a single page, and -singlefile keeps the
        // page number out of the picture's name. The exit code is not looked at: a picture that
        // could not be made does not fail the test.
        std::system(("pdftoppm -png -r 60 -f " + page + " -l " + page + " -singlefile '" + pdf + "' '" + png + "'").c_str());
        return std::make_pair(pages, PdfText(pdf));
    };

    const auto [designPages, design] = print(PRINT_INTERACTION_DIAGRAMS, "design-pages");
    EXPECT_EQ(designPages, static_cast<int>(doc->ConcreteSections.size()));
    // The title is expected once on each page and there is one page for each concrete section, so
    // the page count serves as the expected count here and in the lines below.
    EXPECT_EQ(Count(design, "Pu-Mux and Pu-Muy Interaction Diagram"), designPages) << design;
    EXPECT_EQ(Count(design, "Control Points"), designPages);
    EXPECT_EQ(Count(design, "Roh: "), designPages);
    EXPECT_EQ(Count(design, "Project/Job: slab_rc.trv"), designPages);

    view->ReportPageMap = ConcreteReportPages(*doc, true, true, true, false);
    ASSERT_FALSE(view->ReportPageMap.empty());
    const auto [reportPages, report] = print(PRINT_MEMBER_REPORT, "report-pages");
    EXPECT_EQ(reportPages, static_cast<int>(view->ReportPageMap.size()));
    EXPECT_EQ(Count(report, "Member: "), reportPages) << report;
    // 0 means no column page found yet, which also makes the loop keep the first one. Map indexes
    // start at 0 and PDF pages at 1, so index 2 becomes page 3.
    int columnPage = 0;
    for (const auto& [index, entry] : view->ReportPageMap)
        if (entry.Kind == REPORT_COLUMN && !columnPage)
            columnPage = index + 1;
    ASSERT_GT(columnPage, 0);
    // The same report is printed a second time under another name, so that its column page is the
    // one kept as a picture.
    const auto [columnPages, columns] = print(PRINT_MEMBER_REPORT, "report-column-page", columnPage);
    EXPECT_NE(columns.find("Concrete Column Mux-Muy Interaction Diagram"), std::string::npos);

    doc->EnvelopeReportSettings.Name = "All combinations";
    doc->EnvelopeReportSettings.Settings[0] = 0;
    doc->EnvelopeReportSettings.Settings[1] = 5;
    // One flag for each load combination, all set, so that none is left out of the envelope. It is
    // computed before the page map is replaced and the job printed.
    doc->CalcBeamEnvelopVMD(std::vector<bool>(doc->LoadCombinations.size(), true));
    view->ReportPageMap = EnvelopeReportPages(*doc, false);
    const auto [envelopePages, envelope] = print(PRINT_ENVELOPE_REPORT, "envelope-pages");
    EXPECT_EQ(envelopePages, static_cast<int>(doc->Beams.size()));
    EXPECT_EQ(Count(envelope, "Axial Force Envelope"), envelopePages);
    EXPECT_EQ(Count(envelope, "Moment (Major) Envelope"), envelopePages);
    EXPECT_EQ(session.Dialogs().Records().size(), 0u);
}

TEST_F(PrintGui, PrintCurrentViewPreviewsOneFramedPage)
{
    trelvo::test::Sandbox sandbox {"printpreview", trelvo::test::Sandbox::SettingsAndData};
    CMainApp app;
    guitest::GuiSession session(app, {CopiedExample(sandbox)});
    CMainView* view = Open(session);
    ASSERT_NE(view, nullptr);

    fwqt::CQtPrintBackend backend;
    const std::string shot = guitest::OutputFolder() + "/print-current-view-preview.png";
    bool shown = false;
    // The command blocks in the preview's modal loop, so the closing has to be arranged
    // beforehand. The timer fires inside that loop, notes that the preview is up, keeps its
    // picture and rejects it, and only then does the command return.
    backend.SetBeforeModal([&](QWidget& w) {
        QTimer::singleShot(1200, &w, [&] {
            shown = w.isVisible();
            w.grab().save(QString::fromStdString(shot));
            static_cast<QDialog&>(w).reject();
        });
    });
    SetPrintBackend(&backend);
    view->OnCmdMsg(ID_PRINTVIEW, CN_COMMAND, nullptr, nullptr);
    // The backend is a local of this test, so the global pointer to it is taken back as soon as
    // the command is done.
    SetPrintBackend(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(view->PrintJobKind, PRINT_CURRENT_VIEW);
    ASSERT_FALSE(view->CurrentViewImage.IsNull());
    const CImage& image = view->CurrentViewImage;
    // QImage uses the pixel buffer in place without copying it; the buffer belongs to the view's
    // image, which outlives this temporary.
    QImage(image.Rgba().data(), image.GetWidth(), image.GetHeight(), QImage::Format_RGBA8888)
        .save(QString::fromStdString(guitest::OutputFolder() + "/print-current-view-image.png"));
    // The model shows on paper: opaque pixels that are not the white of the background.
    int drawn = 0, transparent = 0;
    // Four bytes a pixel. One channel below 200 is enough to count as drawn, so pure red (255, 0,
    // 0) counts and a pale grey of 210 does not; alpha is counted apart.
    for (size_t i = 0; i < image.Rgba().size(); i += 4) {
        const auto* p = &image.Rgba()[i];
        drawn += p[0] < 200 || p[1] < 200 || p[2] < 200;
        transparent += p[3] != 255;
    }
    EXPECT_GT(drawn, 200);
    EXPECT_EQ(transparent, 0);
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_EQ(session.Dialogs().Records().size(), 0u);
}

}  // namespace
