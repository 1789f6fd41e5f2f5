#include "framework/qt/HtmlView.h"

#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

namespace fwqt {

CQtHtmlView::CQtHtmlView(QWidget* parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    setOpenLinks(true);
    // Reports link only to their own files; never hand a link to an outside program.
    setOpenExternalLinks(false);
}

bool CQtHtmlView::Navigate(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        clear();
        Path.clear();
        return false;
    }
    Path = info.absoluteFilePath();
    setSource(QUrl::fromLocalFile(Path), QTextDocument::HtmlResource);
    return true;
}

QString CQtHtmlView::ShownFile() const
{
    const QString shown = source().toLocalFile();
    return shown.isEmpty() ? Path : shown;
}

bool CQtHtmlView::SaveAs(const QString& path, QString* error) const
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString from = ShownFile();
    if (from.isEmpty())
        return fail(QStringLiteral("No report is shown."));
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(from).absoluteFilePath())
        return true;
    // The file as it is on disk, byte for byte: the shown document would lose what the
    // browser does not keep (comments, styles it does not know).
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    const QByteArray bytes = in.readAll();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString());
    if (out.write(bytes) != bytes.size() || !out.commit())
        return fail(out.errorString());
    return true;
}

void CQtHtmlView::PrintTo(QPrinter& printer) const
{
    document()->print(&printer);
}

void CQtHtmlView::ShowPrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintTo(*p); });
    preview.exec();
}

}  // namespace fwqt
