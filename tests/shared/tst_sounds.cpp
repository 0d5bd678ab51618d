/*
 * Checks the generated sounds and the wave file written from samples. The sounds are judged by
 * measure, not by exact samples: their length, the loudness of the first tenth against the last,
 * and how near zero they begin and end. The wave file is checked byte by byte, reading its
 * little-endian numbers at fixed offsets.
 */
#include "sound/sounds.h"

#include <QTest>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Starts at the highest byte, which comes last, and shifts it up as the lower ones follow: 22 56
// in hex gives 0x5622, which is 22050. The cast to unsigned char keeps bytes from 0x80 up from
// turning negative. At most 4 bytes fit.
std::uint32_t readLittle(const std::string &bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    }
    return value;
}

// The root mean square of a stretch of samples, 0 to 1.
double loudness(const std::vector<std::int16_t> &samples, std::size_t from, std::size_t to)
{
    // The range must not be empty, since the sum is divided by its length. Dividing by 32768 makes
    // full scale 1.
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += double(samples[i]) * samples[i];
    }
    return std::sqrt(sum / double(to - from)) / 32768;
}

} // namespace

class TestSounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachSoundIsShortAudibleAndFadesOut_data()
    {
        QTest::addColumn<int>("sound");
        QTest::addColumn<double>("longestSeconds");
        QTest::newRow("chime") << static_cast<int>(sound::Sound::Chime) << 1.0;
        QTest::newRow("bell") << static_cast<int>(sound::Sound::Bell) << 2.0;
        QTest::newRow("drum") << static_cast<int>(sound::Sound::Drum) << 1.0;
    }

    void eachSoundIsShortAudibleAndFadesOut()
    {
        QFETCH(int, sound);
        QFETCH(double, longestSeconds);
        const std::vector<std::int16_t> samples = sound::Samples(static_cast<sound::Sound>(sound));
        QVERIFY(!samples.empty());
        QVERIFY(double(samples.size()) <= longestSeconds * sound::kSampleRate);
        const std::size_t tenth = samples.size() / 10;
        // Heard at the start, near silence at the end, and no click from a first or last sample far from 0.
        QVERIFY(loudness(samples, 0, tenth) > 0.05);
        QVERIFY(loudness(samples, samples.size() - tenth, samples.size()) < loudness(samples, 0, tenth) / 4);
        QVERIFY(std::abs(samples.front()) < 1000);
        QVERIFY(std::abs(samples.back()) < 1000);
    }

    void theWaveFileIsPlainPcm()
    {
        // Both ends of the 16-bit range and the smallest steps around 0.
        const std::vector<std::int16_t> samples {0, 1, -1, 32767, -32768};
        const std::string file = sound::WaveFile(samples, 22050);
        // A header of 44 bytes, then five samples of 2 bytes each.
        QCOMPARE(file.size(), std::size_t(44 + 10));
        QCOMPARE(file.substr(0, 4), std::string("RIFF"));
        QCOMPARE(readLittle(file, 4, 4), std::uint32_t(file.size() - 8));
        QCOMPARE(file.substr(8, 8), std::string("WAVEfmt "));
        QCOMPARE(readLittle(file, 20, 2), std::uint32_t(1));
        QCOMPARE(readLittle(file, 22, 2), std::uint32_t(1));
        QCOMPARE(readLittle(file, 24, 4), std::uint32_t(22050));
        // Bytes per second: 22050 samples of 2 bytes on one channel.
        QCOMPARE(readLittle(file, 28, 4), std::uint32_t(44100));
        QCOMPARE(readLittle(file, 34, 2), std::uint32_t(16));
        QCOMPARE(file.substr(36, 4), std::string("data"));
        QCOMPARE(readLittle(file, 40, 4), std::uint32_t(10));
        // The fourth sample starts at 44 + 3 * 2, which is 50. The one after it, -32768, reads as
        // 0x8000 without its sign.
        QCOMPARE(readLittle(file, 50, 2), std::uint32_t(0x7FFF));
        QCOMPARE(readLittle(file, 52, 2), std::uint32_t(0x8000));
    }
};

QTEST_APPLESS_MAIN(TestSounds)
#include "tst_sounds.moc"
