// SPDX-License-Identifier: MIT
#include "voprosrec.h"

#include "platform/text/codepage.h"

#include <algorithm>

VoprosRec VoprosRec::fromBytes(QByteArrayView bytes)
{
    Q_ASSERT(bytes.size() == kLength);
    // Code page 1251 has one byte a character, so cutting by byte offsets splits no character. For
    // f = 5 the slice is byte 455 alone.
    const auto text = [&](int f) {
        return platform::cp1251::decode(bytes.sliced(field(f).offset, field(f).width));
    };
    VoprosRec rec;
    rec.tekst = text(0);
    rec.variant1 = text(1);
    rec.variant2 = text(2);
    rec.variant3 = text(3);
    rec.variant4 = text(4);
    rec.pravBukva = text(kLetterField);
    return rec;
}

QByteArray VoprosRec::toBytes(const std::array<QByteArray, kFields> &fields)
{
    QByteArray bytes(kLength, ' ');
    for (int f = 0; f < kFields; ++f) {
        const QByteArray &value = fields[std::size_t(f)];
        Q_ASSERT(value.size() == field(f).width);
        // As many bytes go out as come in, so the later offsets still hold and the record stays
        // 456 bytes long.
        bytes.replace(field(f).offset, value.size(), value);
    }
    return bytes;
}

const QString &VoprosRec::variant(int k) const
{
    switch (k) {
    case 1: return variant1;
    case 2: return variant2;
    case 3: return variant3;
    // Any k outside 1 to 3 ends here, so a wrong number gives the fourth variant.
    default: return variant4;
    }
}

namespace qtxt {

QByteArrayView record(QByteArrayView file, int n)
{
    Q_ASSERT(n >= 1 && qsizetype(n) * VoprosRec::kLength <= file.size());
    return file.sliced(qsizetype(n - 1) * VoprosRec::kLength, VoprosRec::kLength);
}

qsizetype bytesOfRecord(qsizetype size, int n)
{
    // With size 1000, record 3 starts at 912 and has 88 bytes; for record 4 the difference is 1000
    // - 1368 = -368, which is raised to 0. A whole record is cut to 456.
    return std::clamp<qsizetype>(size - qsizetype(n - 1) * VoprosRec::kLength, 0, VoprosRec::kLength);
}

}  // namespace qtxt
