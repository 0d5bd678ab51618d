#include "text_decoding.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

namespace qtfront {

std::string decodeChineseCodePage(std::string_view bytes)
{
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The whole file is one chunk: stateless, so an unfinished sequence at its end becomes U+FFFD.
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        // A Qt built without ICU knows no GB18030; the system code page is then the best guess.
        return QString::fromLocal8Bit(data).toStdString();
    }
    // ICU holds back an unfinished character at the very end; an ASCII line end after it makes it show
    // as U+FFFD, and is taken off again.
    QString text = decoder.decode(data + '\n');
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text.toStdString();
}

} // namespace qtfront
