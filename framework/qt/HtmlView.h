#pragma once
// The HTML view of report windows: a read-only browser over a local HTML file with its
// own back/forward history, copy, select-all, save-as and printing. The page, the pages it links
// to and its pictures are read through the program's file reader (FileReader.h).

#include <QTextBrowser>

class QPrinter;

namespace fwqt {

class CQtHtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit CQtHtmlView(QWidget* parent = nullptr);

    // Shows the file; false (and an empty view) when it cannot be read.
    bool Navigate(const QString& path);
    QString CurrentPath() const { return Path; }

    void CopySelection() { copy(); }
    void SelectAllText() { selectAll(); }
    void GoBack() { backward(); }
    void GoForward() { forward(); }
    // The file shown now (after followed links, the last one).
    QString ShownFile() const;
    // Copies the shown file to 'path' unchanged (written beside it first, then renamed over).
    bool SaveAs(const QString& path, QString* error = nullptr) const;
    void PrintTo(QPrinter& printer) const;
    // Modal print preview of the shown document.
    void ShowPrintPreview();

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString Path;
};

}  // namespace fwqt
