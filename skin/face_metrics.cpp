/*
 * Reads a face's em size and its Windows ascent and descent from TrueType or OpenType bytes, every
 * field big-endian. table() walks the directory after the 12-byte header and returns a view of one
 * table. The first readFaceMetrics finds head and OS/2 that way and passes the em size on to the
 * second, which reads OS/2 at fixed offsets.
 */
#include "skin/face_metrics.h"

#include <QtEndian>

namespace orvane {
namespace {

// The table must reach past usWinDescent's two bytes, so a 77-byte OS/2 table gives nothing.
constexpr qsizetype kWinAscent = 74, kWinDescent = 76, kOs2Needed = kWinDescent + 2;

quint16 u16At(QByteArrayView bytes, qsizetype at)
{
    return qFromBigEndian<quint16>(bytes.data() + at);
}

quint32 u32At(QByteArrayView bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.data() + at);
}

// The table of that tag, when the directory lists it inside the bytes and it
// holds at least `needed` bytes.
std::optional<QByteArrayView> table(QByteArrayView face, QByteArrayView tag, qsizetype needed)
{
    constexpr qsizetype kDirectory = 12, kRecord = 16;
    if (face.size() < kDirectory)
        return std::nullopt;
    // The table count sits at offset 4; each record holds its tag, then a checksum, the offset at
    // 8 and the length at 12.
    const int count = u16At(face, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = kDirectory + qsizetype(i) * kRecord;
        if (record + kRecord > face.size())
            return std::nullopt;
        if (face.sliced(record, 4) != tag)
            continue;
        const qsizetype offset = u32At(face, record + 8);
        const qsizetype length = u32At(face, record + 12);
        // The length is checked against the bytes left after the offset, so their sum is never
        // formed.
        if (length < needed || offset > face.size() || length > face.size() - offset)
            return std::nullopt;
        return face.sliced(offset, length);
    }
    return std::nullopt;
}

} // namespace

std::optional<FaceMetrics> readFaceMetrics(QByteArrayView face)
{
    // unitsPerEm is head's 16-bit field at offset 18, so head needs 20 bytes.
    constexpr qsizetype kUnitsPerEm = 18;
    const auto head = table(face, "head", kUnitsPerEm + 2);
    const auto os2 = table(face, "OS/2", kOs2Needed);
    if (!head || !os2)
        return std::nullopt;
    return readFaceMetrics(u16At(*head, kUnitsPerEm), *os2);
}

std::optional<FaceMetrics> readFaceMetrics(int unitsPerEm, QByteArrayView os2Table)
{
    if (os2Table.size() < kOs2Needed)
        return std::nullopt;
    return FaceMetrics{unitsPerEm, u16At(os2Table, kWinAscent), u16At(os2Table, kWinDescent)};
}

} // namespace orvane
