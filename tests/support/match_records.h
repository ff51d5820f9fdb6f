#pragma once

#include "service/match_record.h"

#include <array>

namespace orvane::test {

// A record holding exactly these values, in MatchRecord::Field order, as
// ranges of one text.
inline MatchRecord matchRecordOf(const std::array<QByteArrayView, MatchRecord::kFieldCount> &values)
{
    QByteArray text;
    MatchRecord::Ranges ranges;
    for (int f = 0; f < MatchRecord::kFieldCount; ++f) {
        ranges[size_t(f)] = {qint32(text.size()), qint32(values[size_t(f)].size())};
        text.append(values[size_t(f)]);
    }
    return MatchRecord(std::move(text), ranges);
}

} // namespace orvane::test
