#include "text_decoding.h"

#include <QString>
#include <QStringDecoder>

namespace platform {

namespace {

// The whole file is one chunk: stateless, so an unfinished sequence at its end becomes U+FFFD instead of
// waiting for bytes that never come.
constexpr auto kWholeText = QStringConverter::Flag::Stateless;

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, kWholeText);
    return decoder.decode(bytes);
}

bool isValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, kWholeText);
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decodeChineseCodePage(QByteArrayView bytes)
{
    QStringDecoder decoder("GB18030", kWholeText);
    if (decoder.isValid()) {
        // ICU holds back an unfinished character at the very end; an ASCII line end after it makes it
        // show as U+FFFD, and is taken off again.
        QString text = decoder.decode(bytes.toByteArray() + '\n');
        if (text.endsWith(QLatin1Char('\n'))) {
            text.chop(1);
        }
        // GB18030 has a byte order mark of its own (84 31 95 33); like the others it is no part of a name.
        if (text.startsWith(QChar(0xFEFF))) {
            text.remove(0, 1);
        }
        return text;
    }
    // A Qt built without ICU knows no GB18030; the system code page is then the best guess.
    return QString::fromLocal8Bit(bytes);
}

} // namespace

std::string decodeClassList(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    QString text;
    if (view.startsWith("\xEF\xBB\xBF")) {
        text = decodeWith(QStringConverter::Utf8, view.sliced(3));
    } else if (view.startsWith("\xFF\xFE")) {
        text = decodeWith(QStringConverter::Utf16LE, view.sliced(2));
    } else if (view.startsWith("\xFE\xFF")) {
        text = decodeWith(QStringConverter::Utf16BE, view.sliced(2));
    } else if (isValidUtf8(view)) {
        return bytes.toStdString();
    } else {
        text = decodeChineseCodePage(view);
    }
    return text.toStdString();
}

} // namespace platform
