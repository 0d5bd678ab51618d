/*
 * Checks which language tags count as Mandarin and which voice of a list gets picked. A table
 * feeds single tags to IsMandarinVoice, and a second test hands whole lists to FirstMandarinVoice
 * and expects an index or nothing. No state passes between the tests, and neither needs a window
 * or an event loop.
 */
#include "window/voices.h"

#include <QTest>

#include <string>

using namespace std::string_literals;

class TestVoices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mandarinVoices_data()
    {
        QTest::addColumn<std::string>("language");
        QTest::addColumn<bool>("mandarin");
        QTest::newRow("a browser's mainland voice") << "zh-CN"s << true;
        QTest::newRow("written with an underscore, in capitals") << "ZH_cn"s << true;
        QTest::newRow("Chinese with no region") << "zh"s << true;
        QTest::newRow("Taiwan's voice speaks Mandarin") << "zh-TW"s << true;
        QTest::newRow("espeak-ng's Mandarin") << "cmn"s << true;
        QTest::newRow("Mandarin with a region") << "cmn-latn-pinyin"s << true;
        QTest::newRow("Hong Kong's voice speaks Cantonese") << "zh-HK"s << false;
        QTest::newRow("Macao's voice") << "zh_MO"s << false;
        QTest::newRow("Cantonese marked so") << "zh-yue"s << false;
        QTest::newRow("espeak-ng's Cantonese") << "yue"s << false;
        QTest::newRow("a language that starts with the same letters") << "zha"s << false;
        QTest::newRow("English") << "en-US"s << false;
        QTest::newRow("nothing") << ""s << false;
    }

    void mandarinVoices()
    {
        QFETCH(std::string, language);
        QFETCH(bool, mandarin);
        QCOMPARE(window::IsMandarinVoice(language), mandarin);
    }

    void theFirstMandarinVoiceIsChosen()
    {
        // The result is a position in the list, not a tag: en-US at 0 is another language and
        // zh-HK at 1 is Cantonese, so zh-CN at 2 is taken ahead of the later cmn.
        QCOMPARE(
            window::FirstMandarinVoice({"en-US", "zh-HK", "zh-CN", "cmn"}), std::optional<std::size_t>(2));
        QCOMPARE(window::FirstMandarinVoice({"en-US", "yue"}), std::optional<std::size_t>());
        QCOMPARE(window::FirstMandarinVoice({}), std::optional<std::size_t>());
    }
};

QTEST_APPLESS_MAIN(TestVoices)
#include "tst_voices.moc"
