/*
 * Copies a bitmap pixel by pixel into a Qt image and saves that as PNG under a temporary name,
 * which takes the wanted name only once the file is complete.
 */
#include "tools/common/PngFile.h"

#include <QImage>
#include <cstdio>

namespace sky {

std::string WritePng(const std::string& path, const Bitmap& bitmap) {
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const uint32_t c = bitmap.Pixel(x, y);  // 0x00BBGGRR
            image.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        }
    // A failed save touches only this sibling file, so a PNG already at `path` survives it.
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

}  // namespace sky
