#include "framework/qt/QtImageCodec.h"

#include "framework/core/GdiImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace fwqt {

namespace {

class QtImageCodec : public IImageCodec {
public:
    bool Decode(const std::string& bytes, int* width, int* height, std::vector<std::uint8_t>* rgba) override
    {
        QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
        QBuffer buffer(&data);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QImage read = reader.read();
        if (read.isNull())
            return false;
        const QImage image = read.convertToFormat(QImage::Format_RGBA8888);
        *width = image.width();
        *height = image.height();
        const std::size_t row = static_cast<std::size_t>(image.width()) * 4;
        rgba->resize(row * image.height());
        for (int y = 0; y < image.height(); ++y)
            std::copy_n(image.constScanLine(y), row, rgba->data() + row * y);
        return true;
    }
};

}  // namespace

void InstallQtImageCodec()
{
    static QtImageCodec codec;
    SetImageCodec(&codec);
}

}  // namespace fwqt
