#include "voprosrec.h"

#include "platform/text/codepage.h"

VoprosRec VoprosRec::fromBytes(QByteArrayView bytes)
{
    Q_ASSERT(bytes.size() == kLength);
    const auto field = [&](int offset, int width) {
        return platform::cp1251::decode(bytes.sliced(offset, width));
    };
    VoprosRec rec;
    rec.tekst = field(0, kTekstWidth);
    rec.variant1 = field(kVariantOffset, kVariantWidth);
    rec.variant2 = field(kVariantOffset + kVariantWidth, kVariantWidth);
    rec.variant3 = field(kVariantOffset + 2 * kVariantWidth, kVariantWidth);
    rec.variant4 = field(kVariantOffset + 3 * kVariantWidth, kVariantWidth);
    rec.pravBukva = field(kBukvaOffset, 1);
    return rec;
}

const QString &VoprosRec::variant(int k) const
{
    switch (k) {
    case 1: return variant1;
    case 2: return variant2;
    case 3: return variant3;
    default: return variant4;
    }
}
