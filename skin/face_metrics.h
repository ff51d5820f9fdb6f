#pragma once

#include <QByteArrayView>
#include <optional>

namespace orvane {

// What a TrueType or OpenType face says of its size in Windows' terms.
struct FaceMetrics {
    int unitsPerEm = 0;
    int winAscent = 0;  // usWinAscent of the OS/2 table
    int winDescent = 0; // usWinDescent
    friend bool operator==(const FaceMetrics &, const FaceMetrics &) = default;
};

// Read from the face file's bytes: its head and OS/2 tables. Nothing when
// the bytes are no such face or a table is missing or leaves the bytes.
std::optional<FaceMetrics> readFaceMetrics(QByteArrayView face);
// The same from the OS/2 table's bytes, the em's units known.
std::optional<FaceMetrics> readFaceMetrics(int unitsPerEm, QByteArrayView os2Table);

} // namespace orvane
