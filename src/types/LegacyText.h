#pragma once
// Text in the 8-bit code page that Western Windows systems wrote, as older settings files and
// CUE sheets hold it. Pure, so the settings reader and the sheet reader decode it alike.

#include <QByteArrayView>
#include <QString>

namespace tw {

// Windows-1252: Latin-1 but for 0x80 to 0x9F, where it has printable characters. The five bytes
// it leaves undefined map to the C1 control of the same number, as Windows itself converts them,
// so no byte is lost.
QString FromWindows1252(QByteArrayView bytes);

} // namespace tw
