/*
 * Feeds small XML documents to ParseXml and checks the returned status together with the events
 * reported on the way. Each row of reads_data() holds a document, the expected status and the
 * expected transcript; reads() runs once per row with a fresh Transcript, which turns the
 * callbacks into text. A refused document still has a transcript of whatever was reported before
 * the error, so the rows also fix how far the reader gets.
 */
#include "classlist/xml.h"

#include <QTest>

#include <string>

using namespace classlist;
using namespace std::string_literals;

namespace {

// Writes what the reader reports back as a short transcript: <a x=1>text</a>.
class Transcript : public XmlHandler
{
public:
    void startElement(std::string_view name, std::span<const XmlAttribute> attributes) override
    {
        written.append("<").append(name);
        for (const XmlAttribute &attribute : attributes) {
            written.append(" ").append(attribute.name).append("=").append(attribute.value);
        }
        written += ">";
    }
    void endElement(std::string_view name) override { written.append("</").append(name).append(">"); }
    // The brackets mark one call each. Text split over two calls would show as [1][2] and not
    // [12], so the rows also demand that characters and references side by side arrive as a single
    // run.
    void text(std::string_view text) override { written.append("[").append(text).append("]"); }

    std::string written;
};

std::string nested(int depth)
{
    std::string open;
    std::string close;
    for (int i = 0; i < depth; ++i) {
        open += "<a>";
        close += "</a>";
    }
    return open + close;
}

} // namespace

class TestXml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reads_data()
    {
        // Cells must follow the column order, and reads() fetches them by these names and types.
        // The s suffix makes each literal a std::string, as the column demands.
        QTest::addColumn<std::string>("document");
        QTest::addColumn<XmlStatus>("status");
        QTest::addColumn<std::string>("transcript");
        const XmlStatus ok = XmlStatus::Ok;
        const XmlStatus malformed = XmlStatus::Malformed;

        QTest::newRow("declaration, comment, empty element")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by hand --><a/>\n"s << ok << "<a></a>"s;
        QTest::newRow("byte order mark skipped") << "\xEF\xBB\xBF<a/>"s << ok << "<a></a>"s;
        // The prefix goes from attributes too: xmlns:x becomes x and r:id becomes id, so a
        // namespace declaration is reported like an ordinary attribute.
        QTest::newRow("prefixes dropped from names")
            << "<x:a xmlns:x=\"u\" r:id=\"rId1\"><x:b/></x:a>"s << ok << "<a x=u id=rId1><b></b></a>"s;
        QTest::newRow("attributes in either quote, spaces around =")
            << "<a p = 'one \"1\"' q=\"two '2'\"/>"s << ok << "<a p=one \"1\" q=two '2'></a>"s;
        // The last reference yields an ampersand and the letters after it stay plain text, so
        // nothing is decoded twice.
        QTest::newRow("predefined entities")
            << "<a v=\"&lt;&amp;&gt;\">&quot;&apos;&amp;amp;</a>"s << ok << "<a v=<&>>[\"'&amp;]</a>"s;
        QTest::newRow("character references")
            << "<a>&#20320;&#x597D;&#x1F600;&#65;</a>"s << ok << "<a>[你好😀A]</a>"s;
        QTest::newRow("CDATA kept as it stands")
            << "<a><![CDATA[<b>&amp;]]></a>"s << ok << "<a>[<b>&amp;]</a>"s;
        QTest::newRow("text around a child") << "<a>x<b>y</b>z</a>"s << ok << "<a>[x]<b>[y]</b>[z]</a>"s;
        QTest::newRow("CR LF read as LF") << "<a>1\r\n2\r3</a>"s << ok << "<a>[1\n2\n3]</a>"s;
        QTest::newRow("Chinese text") << "<t>王小明</t>"s << ok << "<t>[王小明]</t>"s;
        QTest::newRow("whitespace in an end tag") << "<a></a >"s << ok << "<a></a>"s;

        QTest::newRow("document type refused")
            << "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x \"boom\">]><a>&x;</a>"s
            << XmlStatus::DoctypeRefused << ""s;
        // An error in content comes after the start tag was reported, so the transcript keeps that
        // tag. An error inside a tag, as in the next row, leaves nothing, because a start tag is
        // reported only once its attributes are read.
        QTest::newRow("undeclared entity") << "<a>&x;</a>"s << malformed << "<a>"s;
        QTest::newRow("entity in an attribute") << "<a v=\"&x;\"/>"s << malformed << ""s;
        QTest::newRow("ampersand without semicolon") << "<a>Tom & Jerry</a>"s << malformed << "<a>"s;
        QTest::newRow("hex reference with a capital X") << "<a>&#X41;</a>"s << malformed << "<a>"s;
        QTest::newRow("reference to NUL") << "<a>&#0;</a>"s << malformed << "<a>"s;
        QTest::newRow("reference to a surrogate") << "<a>&#xD800;</a>"s << malformed << "<a>"s;
        QTest::newRow("reference past Unicode") << "<a>&#x110000;</a>"s << malformed << "<a>"s;
        // The value is limited, not the number of digits: leading zeros still give 65, the letter
        // A.
        QTest::newRow("reference with many digits")
            << "<a>&#0000000000000000065;</a>"s << ok << "<a>[A]</a>"s;
        QTest::newRow("mismatched end tag") << "<a><b></a></b>"s << malformed << "<a><b>"s;
        QTest::newRow("unclosed element") << "<a><b></b>"s << malformed << "<a><b></b>"s;
        QTest::newRow("end tag without start") << "</a>"s << malformed << ""s;
        QTest::newRow("two roots") << "<a/><b/>"s << malformed << "<a></a>"s;
        QTest::newRow("text outside the root") << "x<a/>"s << malformed << ""s;
        QTest::newRow("no root") << "<?xml version=\"1.0\"?>"s << malformed << ""s;
        QTest::newRow("unclosed comment") << "<a><!-- </a>"s << malformed << "<a>"s;
        QTest::newRow("unclosed CDATA") << "<a><![CDATA[x</a>"s << malformed << "<a>"s;
        QTest::newRow("unclosed attribute value") << "<a v=\"x/>"s << malformed << ""s;
        QTest::newRow("attribute without value") << "<a v/>"s << malformed << ""s;
        QTest::newRow("attributes run together") << "<a v=\"1\"w=\"2\"/>"s << malformed << ""s;
        QTest::newRow("less-than in an attribute") << "<a v=\"<\"/>"s << malformed << ""s;
        QTest::newRow("cut off in a start tag") << "<a"s << malformed << ""s;
        // Even the well-formed start tag before the bad bytes goes unreported, so the encoding is
        // checked before the first event.
        QTest::newRow("invalid UTF-8") << "<a>\xC0\xAF</a>"s << malformed << ""s;
        // The limit is inclusive: 256 levels pass, 257 do not. reads() does not compare the empty
        // transcripts of these two rows.
        QTest::newRow("256 levels") << nested(256) << ok << ""s;
        QTest::newRow("257 levels") << nested(257) << XmlStatus::TooDeep << ""s;
    }
    void reads()
    {
        QFETCH(std::string, document);
        QFETCH(XmlStatus, status);
        QFETCH(std::string, transcript);
        Transcript handler;
        QCOMPARE(ParseXml(document, handler), status);
        // Deep documents are only about the status.
        if (!document.starts_with("<a><a><a>")) {
            QCOMPARE(handler.written, transcript);
        }
    }
};

QTEST_APPLESS_MAIN(TestXml)
#include "tst_xml.moc"
