// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/PngFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/qt/QtText.h"

namespace sky {

namespace {

// Writes the bytes as the whole of a new file, on the disk when it returns; "" or why not.
std::string WriteWhole(const std::string& path, const char* data, size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return std::strerror(errno);
    std::string error;
    while (size > 0 && error.empty()) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing was written";
            break;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    // A disk that defers allocation says it is full only here.
    if (error.empty() && fsync(fd) != 0) error = std::strerror(errno);
    if (close(fd) != 0 && error.empty()) error = std::strerror(errno);
    return error;
}

}  // namespace

std::string WritePng(const std::string& path, const Bitmap& bitmap, const PngTextFields& text) {
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const uint32_t c = bitmap.Pixel(x, y);  // 0x00BBGGRR
            image.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        }
    for (const auto& [key, value] : text) image.setText(FromBytes(key), FromBytes(value));
    // Coded in memory, then written with every step checked: a file written through Qt
    // reports success even when a full disk took none of it at the close.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return "cannot write " + path + ": the picture could not be coded";
    const std::string temp = path + ".partial";
    const std::string error =
        WriteWhole(temp, bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!error.empty()) {
        std::remove(temp.c_str());
        return "cannot write " + path + ": " + error;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(temp.c_str());
        return "cannot write " + path + ": " + why;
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
