// Date patterns and inputs of any content: a result or a conversion error,
// nothing else.
#include "util/VYUtil.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const QString All = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
  const qsizetype Split = All.indexOf(QLatin1Char('\n'));
  const QString Format = Split < 0 ? QStringLiteral("DD.MM.YYYY [HH:NN:SS]") : All.left(Split);
  const QString Input = Split < 0 ? All : All.mid(Split + 1);
  try {
    StrToDateFormat(Format, Input, 2000);
  } catch (const EConvertError&) {
  }
  StrToDateFormat(Format, Input, 2000, 0.0);
  StrToDateDef(Input, 0);
  return 0;
}
