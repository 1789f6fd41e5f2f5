/*
 * Turns the caller's steel design data into a saved calculation report. SetReportData must come
 * before Generate, which checks the data and the output path before it writes the title page,
 * contents, body and page numbers in turn. These steps share one document and one builder, so each
 * carries on from the position and font the last one left. Incomplete data, a refused path and a
 * failed save are told in a message box, and Generate then returns false.
 */
#include "reportgen/CSteelReportGenerator.h"

#include "framework/core/WinApp.h"
#include "libs/zelTools/pqSafeFile.h"
#include "reportgen/ReportHelpers.h"

#include <exception>

std::shared_ptr<ISteelReportGenerator> ISteelReportGenerator::CreateSteelReportGenerator()
{
    return std::make_shared<CSteelReportGenerator>();
}

CSteelReportGenerator::CSteelReportGenerator()
    : document_(std::make_unique<dw::Document>()), builder_(std::make_unique<dw::DocumentBuilder>(*document_))
{
}

// The builder was made on *document_, so it is released before the document.
CSteelReportGenerator::~CSteelReportGenerator()
{
    settings_ = SteelReportSettings{};
    builder_.reset();
    document_.reset();
}

// The settings are copied, but data_ only points at the caller's design data, which must stay
// alive until Generate and the table builders are done with it.
void CSteelReportGenerator::SetReportData(const SteelReportSettings& settings)
{
    settings_ = settings;
    data_ = settings.designData;
}

// The number of section property entries sets the number of loadings that the other lists must
// cover. With 3 loadings and 2 axial step lists the text is "axial steps has 2 entries for 3
// loadings". Longer lists pass.
std::string CSteelReportGenerator::IncompleteDataText() const
{
    if (!data_) return "no design data";
    const SteelDesignData& d = *data_;
    const std::size_t loadings = d.sectionProperties.size();
    auto shortList = [&](const char* name, std::size_t count) {
        return std::string(name) + " has " + std::to_string(count) + " entries for " + std::to_string(loadings) +
               " loadings";
    };
    const std::pair<const char*, std::size_t> lists[] = {
        {"design inputs", d.designInputs.size()},
        {"axial steps", d.axialSteps.size()},
        {"moment steps", d.momentSteps.size()},
        {"major flexure steps", d.majorFlexureSteps.size()},
        {"minor flexure steps", d.minorFlexureSteps.size()},
        {"interaction steps", d.interactionSteps.size()},
        {"major shear steps", d.majorShearSteps.size()},
        {"minor shear steps", d.minorShearSteps.size()},
        {"total load deflection steps", d.totalLoadDeflectionSteps.size()},
        {"live load deflection steps", d.liveLoadDeflectionSteps.size()},
        {"principal w-w flexure steps", d.principalWFlexureSteps.size()},
        {"principal z-z flexure steps", d.principalZFlexureSteps.size()},
    };
    for (const auto& [name, count] : lists)
        if (count < loadings) return shortList(name, count);
    // A flag is needed only for a loading that has moment steps, as WriteLoading reads it only
    // then. Indexing momentSteps is in range because the loop above has already checked its
    // length.
    for (std::size_t i = 0; i < loadings; ++i)
        if (!d.momentSteps[i].empty() && i >= d.momentTransformation.size())
            return shortList("moment transformation flags", d.momentTransformation.size());
    return {};
}

bool CSteelReportGenerator::Generate()
{
    // The data is checked before anything is asked or written: a short list would otherwise be
    // read past its end.
    const std::string incomplete = IncompleteDataText();
    if (!incomplete.empty()) {
        AfxMessageBox(("Steel design data is incomplete: " + incomplete).c_str(), 0x1000);
        return false;
    }
    // A report of a private model stays private, and never takes the model's place.
    const std::string model = to_system_string(settings_.fileName);
    document_->SetSourceFile(model);
    // This comes before the user is asked about the output file, so nobody is asked to confirm a
    // path that will be refused.
    if (std::string why; pqIsModelItself(to_system_string(settings_.outputPath), model, &why)) {
        AfxMessageBox(("Error saving " + to_system_string(settings_.outputPath) + ": " + why).c_str(), 0x1000);
        return false;
    }
    if (!confirm_output_file(settings_.outputPath)) return false;
    // The sizes must be set before the layer receives them and before the contents title reads
    // one.
    sizes_.SetFromOption(settings_.fontSizeOption);
    pqReport page;
    page.Words.fill(0);
    page.Words[REPORT_LANDSCAPE] = settings_.landscape;
    page.Words[REPORT_MARGIN] = settings_.marginOption;
    // The layer gets no model, so its load combination tables and its number format by model units
    // can't be used in this report.
    CReportDocumentLayer layer(*document_, *builder_, page, sizes_, nullptr);
    layer.SetHeaderCellPadding(0);
    layer.SetupPage();
    layer.WriteTitlePage(to_system_string(settings_.titleLine), to_system_string(settings_.subtitle));
    if (settings_.tableOfContents) {
        dw::Font& font = builder_->GetFont();
        // GetFont gives a reference to the builder's live font, so the old size is kept and put
        // back for the body.
        const double keep = font.size;
        font.size = sizes_.contentsTitleSize;
        builder_->Writeln("Table of Contents\n");
        layer.WriteTableOfContents();
        font.size = keep;
    }
    WriteBody(layer);
    // This moves the builder into the footer, so body text must be written before it.
    WritePageNumbers();
    // The contents were inserted before any heading existed; updating the fields last lets them
    // pick up the finished body.
    if (settings_.tableOfContents) document_->UpdateFields();
    return Save();
}

void CSteelReportGenerator::WritePageNumbers()
{
    builder_->MoveToHeaderFooter(dw::StoryType::FooterPrimary);
    builder_->GetParagraphFormat().alignment = dw::Align::Center;
    // A word processor shows an updated page number in the document's default font: make it
    // the footer's, as the PDF draws it.
    dw::Font& normal = document_->GetStyle(dw::StyleId::Normal).font;
    normal.name = builder_->GetFont().name;
    normal.size = builder_->GetFont().size;
    builder_->InsertField("PAGE");
}

// No exception leaves this method: a failed save becomes a message and a false result, with the
// reason and path shown when the exception is a standard one.
bool CSteelReportGenerator::Save()
{
    try {
        document_->Save(to_system_string(settings_.outputPath));
        return true;
    } catch (const std::exception& e) {
        CString text;
        text.Format("Error saving %s: %s", settings_.outputPath.GetString(), e.what());
        AfxMessageBox(text.GetString(), 0x1000);
    } catch (...) {
        AfxMessageBox("Error occured while saving the report file", 0x1000);
    }
    return false;
}
