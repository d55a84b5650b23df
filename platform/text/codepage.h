// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <optional>

// Windows code page 1251 (Cyrillic), the single-byte text of the question file.
// A fixed table of our own, so the result never depends on how Qt was built.
namespace platform::cp1251 {

// The character that byte b stands for. The one byte the code page leaves
// undefined, 0x98, maps to U+0098 so that every byte still has one character.
QChar toUnicode(unsigned char b);

// Each byte becomes one character.
QString decode(QByteArrayView bytes);

// The byte for c, or nothing when the code page cannot hold it.
std::optional<unsigned char> fromUnicode(QChar c);

// False only for 0x98, the byte without a character of its own.
bool isDefined(unsigned char b);

}  // namespace platform::cp1251
