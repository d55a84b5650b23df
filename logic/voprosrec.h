#pragma once

#include <QByteArrayView>
#include <QString>

// One question record of q.txt: six fixed-width fields of code page 1251 text,
// padded with spaces, without separators.
struct VoprosRec
{
    static constexpr int kLength = 456;
    static constexpr int kTekstWidth = 255;
    static constexpr int kVariantWidth = 50;
    static constexpr int kVariantOffset = kTekstWidth;                    // 255
    static constexpr int kBukvaOffset = kVariantOffset + 4 * kVariantWidth;  // 455

    QString tekst;     // 255 characters, trailing spaces kept
    QString variant1;  // 50 characters each, lettered "А" to "Г"
    QString variant2;
    QString variant3;
    QString variant4;
    QString pravBukva;  // one character: the correct letter

    // The record from its 456 bytes, one character for each byte.
    static VoprosRec fromBytes(QByteArrayView bytes);

    const QString &variant(int k) const;  // k from 1 to 4
};

static_assert(VoprosRec::kBukvaOffset + 1 == VoprosRec::kLength);
