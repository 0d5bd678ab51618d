/*
 * Checks how a caption is fitted into a label: the largest size that shows it whole, or, when even
 * the floor size is too wide, a cut in the middle marked by an ellipsis. FitText gets its widths
 * from a callback, and the tests pass one made of plain arithmetic, so expected sizes can be
 * worked out by hand without a font. Some tests wrap that callback to record what is asked of it.
 * QTest runs a test function once for each row that its _data partner adds.
 */
#include "window/text_fit.h"

#include <QTest>

#include <string>

using namespace std::string_literals;

namespace {

// A face where every character is as wide as the pixel size (as Chinese is), Latin half that.
int measure(std::string_view text, int pixelSize)
{
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            width += pixelSize / 2;
        } else if ((byte & 0xC0) != 0x80) {
            // Only the byte that starts a multi-byte UTF-8 character adds width; continuation
            // bytes (10xxxxxx) add none. At 80 px 李四 is six bytes but 160 px wide.
            width += pixelSize;
        }
    }
    return width;
}

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitsTheLabel_data()
    {
        // The row values need the s suffix: QTest checks their types against the columns at run
        // time, and a bare literal would go in as a QString.
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("shown");
        QTest::addColumn<int>("pixelSize");
        // A 340 px label, 80 px full size, 28 px floor.
        QTest::newRow("a short name keeps the full size") << "李四"s
                                                          << "李四"s << 80;
        QTest::newRow("an empty caption") << ""s
                                          << ""s << 80;
        QTest::newRow("four characters just fit") << "欧阳小明"s
                                                  << "欧阳小明"s << 80;
        // 5 × 68 = 340 fills the label exactly; 69 px would need 345.
        QTest::newRow("a five-character name shrinks a little") << "欧阳小明月"s
                                                                << "欧阳小明月"s << 68;
        // Eleven full-width characters, the dot included: 11 × 30 = 330 fits, 11 × 31 = 341 does
        // not.
        QTest::newRow("a twelve-character name shows whole") << "阿卜杜热合曼·买买提江"s
                                                             << "阿卜杜热合曼·买买提江"s << 30;
        // Whole, the 40 letters need 40 × 14 = 560 px at the floor size. The 22 kept letters take
        // 308 and the ellipsis 28, together 336; one more letter would make 350.
        QTest::newRow("a forty-letter name is elided in the middle")
            << "Bartholomew Featherstonehaugh-Wolfeschle"s
            << "Bartholomew…-Wolfeschle"s << 28;
        QTest::newRow("nothing fits but the ellipsis") << std::string(400, 'W') << "…"s << 28;
    }
    void fitsTheLabel()
    {
        QFETCH(std::string, text);
        QFETCH(std::string, shown);
        QFETCH(int, pixelSize);
        // The 400-letter row gets a 20 px label. The ellipsis needs 28 px there and is still
        // shown, hence the exception for it in the last check.
        const int width = text.size() == 400 ? 20 : 340;
        const window::FittedText fitted = window::FitText(text, width, 80, 28, measure);
        QCOMPARE(fitted.text, shown);
        QCOMPARE(fitted.pixelSize, pixelSize);
        QVERIFY(measure(fitted.text, fitted.pixelSize) <= width || fitted.text == "…");
    }

    // Reachable once sizes change: a label so narrow that even nothing is too wide.
    void aLabelNarrowerThanNothingShowsNothing_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<int>("width");
        // An empty text measures 0, which is more than -1, so no size fits and the floor of 28 is
        // expected.
        QTest::newRow("an empty caption in a label of width -1") << ""s << -1;
        QTest::newRow("a name in a label of width -1") << "李四"s << -1;
        QTest::newRow("a name in a label of width 0") << "李四"s << 0;
    }
    void aLabelNarrowerThanNothingShowsNothing()
    {
        QFETCH(std::string, text);
        QFETCH(int, width);
        const window::FittedText fitted = window::FitText(text, width, 80, 28, measure);
        QCOMPARE(fitted.pixelSize, 28);
        QVERIFY(fitted.text.empty() || fitted.text == "…");
    }

    void aHugeNameIsMeasuredOnlyInABoundedPart()
    {
        const std::string huge(10'000'000, 'A');
        std::size_t longest = 0;
        const auto counting = [&longest](std::string_view text, int pixelSize) {
            // Keeps the longest single text measured, not the number of calls.
            longest = std::max(longest, text.size());
            return measure(text, pixelSize);
        };
        const window::FittedText fitted = window::FitText(huge, 340, 80, 28, counting);
        QVERIFY(longest <= window::kMaxShownCharacters * 3);
        QVERIFY(fitted.text.starts_with("AAAA"));
        QVERIFY(fitted.text.ends_with("AAAA"));
        QVERIFY(fitted.text.find("…") != std::string::npos);
    }

    // A damaged list can hold any bytes: a long run with no character start leaves nothing to show on
    // either side of the ellipsis, and nothing outside the text is read.
    void aLongRunOfContinuationBytesShowsOnlyTheEllipsis()
    {
        // The fake face gives these bytes no width, so all 1000 would pass as fitting; width alone
        // cannot lead to the ellipsis.
        const window::FittedText fitted = window::FitText(std::string(1000, '\x80'), 340, 80, 28, measure);
        QCOMPARE(fitted.text, "…"s);
    }

    void aCaptionFittedBeforeIsNotMeasuredAgain()
    {
        int measured = 0;
        const auto counting = [&measured](std::string_view text, int pixelSize) {
            ++measured;
            return measure(text, pixelSize);
        };
        window::FittedCaptions captions;
        const window::FittedText first = captions.fit("阿卜杜热合曼买买提江古丽", 340, 80, 28, counting);
        const int firstCost = measured;
        // The first fit must measure more than once, or the unchanged count below would prove
        // little. Twelve characters take 12 × 28 = 336 of 340 px; in 680 px there is room for 12 ×
        // 56 = 672.
        QVERIFY(firstCost > 1);
        const window::FittedText again = captions.fit("阿卜杜热合曼买买提江古丽", 340, 80, 28, counting);
        QCOMPARE(measured, firstCost);
        QCOMPARE(again.text, first.text);
        QCOMPARE(again.pixelSize, first.pixelSize);
        // A label that changed width (another DPI) fits it anew.
        const window::FittedText wider = captions.fit("阿卜杜热合曼买买提江古丽", 680, 80, 28, counting);
        QVERIFY(measured > firstCost);
        QVERIFY(wider.pixelSize > first.pixelSize);
    }

    void multiByteCharactersAreNeverCut()
    {
        std::string text;
        for (int i = 0; i < 300; ++i) {
            text += "张";
        }
        // Each character is three bytes, so a cut at an arbitrary byte could split one. Of the 11
        // kept, the odd one goes to the front: six before the ellipsis, five after.
        const window::FittedText fitted = window::FitText(text, 340, 80, 28, measure);
        // 12 characters of 28 px fit in 340 px: 11 and the ellipsis.
        QCOMPARE(fitted.text, "张张张张张张…张张张张张"s);
    }
};

QTEST_APPLESS_MAIN(TestTextFit)
#include "tst_text_fit.moc"
