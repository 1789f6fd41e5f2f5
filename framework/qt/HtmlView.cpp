#include "framework/qt/HtmlView.h"

#include "framework/core/FileReader.h"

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

QVariant CQtHtmlView::loadResource(int type, const QUrl& name)
{
    if (!name.isLocalFile())
        return QTextBrowser::loadResource(type, name);
    std::string bytes;
    if (!ReadShownFile(name.toLocalFile().toStdString(), &bytes))
        return QVariant();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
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
    std::string read;
    if (!ReadShownFile(from.toStdString(), &read))
        return fail(QStringLiteral("The report %1 cannot be read.").arg(from));
    const QByteArray bytes(read.data(), static_cast<qsizetype>(read.size()));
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
