// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

// One question record of q.txt: six fixed-width fields of code page 1251 text,
// padded with spaces, without separators. This is the one place that knows
// the record's layout, the file's name and how many records a test has;
// every reader and writer of q.txt asks here.
struct VoprosRec
{
    // Where a field lies in the record, in bytes.
    struct Field
    {
        int offset;
        int width;
    };
    // tekst, variant1 to variant4 (lettered "А" to "Г"), pravBukva
    static constexpr std::array<Field, 6> kLayout{{
        {0, 255}, {255, 50}, {305, 50}, {355, 50}, {405, 50}, {455, 1}}};
    static constexpr int kLength = 456;
    static constexpr int kFields = int(kLayout.size());
    static constexpr int kTexts = kFields - 1;  // the question, then the four variants
    static constexpr int kLetterField = kFields - 1;
    static constexpr int kTekstWidth = kLayout[0].width;
    static constexpr int kVariantWidth = kLayout[1].width;

    static constexpr Field field(int f) { return kLayout[std::size_t(f)]; }

    QString tekst;     // 255 characters, trailing spaces kept
    QString variant1;  // 50 characters each, lettered "А" to "Г"
    QString variant2;
    QString variant3;
    QString variant4;
    QString pravBukva;  // one character: the correct letter

    // The record from its bytes (exactly kLength), one character for each byte.
    static VoprosRec fromBytes(QByteArrayView bytes);

    // The record's bytes from its six fields, each already code page 1251 and
    // exactly its field's width.
    static QByteArray toBytes(const std::array<QByteArray, kFields> &fields);

    const QString &variant(int k) const;  // k from 1 to 4
};

constexpr bool layoutIsContiguous()
{
    int next = 0;
    for (const VoprosRec::Field &f : VoprosRec::kLayout) {
        if (f.offset != next)
            return false;
        next += f.width;
    }
    return next == VoprosRec::kLength;
}
static_assert(layoutIsContiguous());

// q.txt as a whole: the records of a test one after another, nothing else.
namespace qtxt {

inline constexpr int kQuestions = 10;
inline constexpr int kLength = kQuestions * VoprosRec::kLength;

// The largest file any program reads as a q.txt: anything past 64 KiB is no
// q.txt at all, and no device or log is read whole.
inline constexpr qint64 kMaxBytes = 64 * 1024;

// The file's name, looked up in the working directory.
inline QString fileName() { return QStringLiteral("q.txt"); }

// Record n (from 1) of a file that holds at least n whole records.
QByteArrayView record(QByteArrayView file, int n);

// How many bytes of record n (from 1) a file of size bytes holds: 0 to
// VoprosRec::kLength.
qsizetype bytesOfRecord(qsizetype size, int n);

}  // namespace qtxt
