// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station's strings are bytes read as Latin-1; Qt's are UTF-16.
#include <QString>
#include <string>

namespace sky {

inline QString FromBytes(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Characters outside Latin-1 become '?'.
inline std::string ToBytes(const QString& text) {
    const QByteArray latin = text.toLatin1();
    return std::string(latin.constData(), static_cast<size_t>(latin.size()));
}

}  // namespace sky
