// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/PngFile.h"

#include <QImage>
#include <QImageReader>
#include <cstdio>

#include "platform/qt/QtText.h"

namespace sky {

std::string WritePng(const std::string& path, const Bitmap& bitmap, const PngTextFields& text) {
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const uint32_t c = bitmap.Pixel(x, y);  // 0x00BBGGRR
            image.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        }
    for (const auto& [key, value] : text) image.setText(FromBytes(key), FromBytes(value));
    const std::string temp = path + ".partial";
    if (!image.save(QString::fromStdString(temp), "PNG")) {
        std::remove(temp.c_str());
        return "cannot write " + path;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return "cannot write " + path;
    }
    return "";
}

PngText ReadPngText(const std::string& path) {
    PngText result;
    QImageReader reader(QString::fromStdString(path));
    if (reader.canRead() && reader.format() != "png") {
        result.error = path + " is not a PNG picture";
        return result;
    }
    // The whole picture is read: the reader's own list of text keys drops every key
    // that holds a space, and squeezes the spaces in values.
    const QImage image = reader.read();
    if (image.isNull()) {
        result.error = "cannot read " + path + ": " + ToBytes(reader.errorString());
        return result;
    }
    for (const QString& key : image.textKeys())
        result.fields.emplace_back(ToBytes(key), ToBytes(image.text(key)));
    return result;
}

}  // namespace sky
