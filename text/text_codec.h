#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace orvane {

// All 8-bit text of the program is Windows-1251; these are the only places
// where it turns into Unicode and back. The conversion is the program's own
// table, the same on every platform: a Qt without ICU (as on Windows) has no
// decoder for this code page.

// Every byte gives one character. 0x98, which the code page leaves unassigned,
// gives U+0098, as Windows itself converts it.
QString fromCp1251(QByteArrayView text);

// Characters that Windows-1251 cannot hold become "?", as the platform's own
// conversion does.
QByteArray toCp1251(QStringView text);

} // namespace orvane
