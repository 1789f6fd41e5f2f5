#include "reportgen/CReportGenerator.h"

#include "framework/core/WinApp.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqSafeFile.h"
#include "reportgen/ReportHelpers.h"

#include <cstdio>
#include <exception>

std::shared_ptr<IReportGenerator> IReportGenerator::CreateReportGenerator()
{
    return std::make_shared<CReportGenerator>();
}

CReportGenerator::CReportGenerator()
    : document_(std::make_unique<dw::Document>()), builder_(std::make_unique<dw::DocumentBuilder>(*document_))
{
}

CReportGenerator::~CReportGenerator()
{
    builder_.reset();
    document_.reset();
}

void CReportGenerator::SetReportData(const ReportSettings& settings)
{
    settings_ = settings;
    hasData_ = true;
}

bool CReportGenerator::ConfirmOutputFile()
{
    return confirm_output_file(settings_.outputPath);
}

void CReportGenerator::WriteContents(CReportDocumentLayer& layer)
{
    dw::Font& font = builder_->GetFont();
    double keep = font.size;
    font.size = sizes_.contentsTitleSize;
    builder_->Writeln("Table of Contents\n");
    layer.WriteTableOfContents();
    font.size = keep;
}

void CReportGenerator::WritePageNumbers()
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

void CReportGenerator::SaveFailed(const char* why)
{
    CString text;
    text.Format("Error saving %s: %s", settings_.outputPath.GetString(), why);
    settings_.model->list_msg(text.GetString(), "...");
    AfxMessageBox(text.GetString(), 0x1000);
}

bool CReportGenerator::Save()
{
    CpqStruct* model = settings_.model;
    try {
        model->list_msg("Saving report", "...");
        document_->Save(to_system_string(settings_.outputPath));
        model->list_msg("Report saved", "...");
        return true;
    } catch (const std::exception& e) {
        SaveFailed(e.what());
    } catch (...) {
        const char* text = "Error occured while saving the report file";
        model->list_msg(text, "...");
        AfxMessageBox(text, 0x1000);
    }
    return false;
}

namespace {

bool IsWebPage(const CString& path)
{
    return path.GetLength() >= 4 && path.Right(4).CompareNoCase(".htm") == 0;
}

}  // namespace

bool CReportGenerator::StreamWebPage()
{
    try {
        document_->StreamWebPage(to_system_string(settings_.outputPath));
        return true;
    } catch (const std::exception& e) {
        SaveFailed(e.what());
        return false;
    }
}

bool CReportGenerator::Generate()
{
    if (!hasData_ || !settings_.model) return false;
    // A report of a private model stays private, and never takes the model's place (a model
    // named m.htm and its web page report).
    const std::string model = to_system_string(settings_.fileName);
    document_->SetSourceFile(model);
    if (std::string why; pqIsModelItself(to_system_string(settings_.outputPath), model, &why)) {
        SaveFailed(why.c_str());
        return false;
    }
    if (!ConfirmOutputFile()) return false;
    sizes_.SetFromOption(settings_.fontSizeOption);
    // A web page is written while it is built: the tables of a large model would not fit in memory.
    if (IsWebPage(settings_.outputPath) && !StreamWebPage()) return false;
    CReportDocumentLayer layer(*document_, *builder_, settings_.options, sizes_, settings_.model);
    layer.SetupPage();
    layer.WriteTitlePage(to_system_string(settings_.titleLine), to_system_string(settings_.subtitle));
    bool contents = settings_.options.Words[REPORT_TABLE_OF_CONTENTS] != 0;
    if (contents) WriteContents(layer);
    WriteBody(layer);
    WritePageNumbers();
    // A web page has no page numbers: its contents link to the headings' anchors instead.
    if (contents && !IsWebPage(settings_.outputPath)) {
        CpqStruct* model = settings_.model;
        model->list_msg("Updating document fields, this may take a while", "...");
        document_->UpdateFields();
        model->list_msg("Document fields updated", "...");
    }
    return Save();
}
