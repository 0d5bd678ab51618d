#include "handles.h"
#include "speech.h"
#include "text.h"

#include <QTest>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

// As long as a PC with many voices may take to list them.
constexpr auto kSearchTime = 500ms;
// Bounds for what the speech thread does once let go: generous, as CI machines are busy.
constexpr DWORD kThreadWaitMs = 10'000;
constexpr DWORD kNothingSaidWaitMs = 200;

enum class First {
    AskForTheMenu,
    Say,
    SayThenStop,
    SayThenClose,
};

// What the fake voices did, shared with the test: the speech thread may outlive the Speech.
struct Probe
{
    explicit Probe(bool hasChinese)
        : found(hasChinese)
    {
    }

    const bool found;
    win32::UniqueHandle release {CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    win32::UniqueHandle searching {CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    win32::UniqueHandle searched {CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    // The voices were let go: the speech thread has ended.
    win32::UniqueHandle gone {CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    win32::UniqueHandle spoke {CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    std::atomic<bool> searchEnded = false;
    std::atomic<DWORD> searchThread = 0;
    std::mutex mutex;
    std::vector<std::wstring> said;
};

// A voice list that takes kSearchTime, or less once the test lets it go.
class SlowVoices final : public win32::Voices
{
public:
    explicit SlowVoices(std::shared_ptr<Probe> probe)
        : m_probe(std::move(probe))
    {
    }
    ~SlowVoices() override { SetEvent(m_probe->gone.get()); }
    SlowVoices(const SlowVoices &) = delete;
    SlowVoices &operator=(const SlowVoices &) = delete;

    bool findChinese() override
    {
        m_probe->searchThread = GetCurrentThreadId();
        SetEvent(m_probe->searching.get());
        WaitForSingleObject(
            m_probe->release.get(), static_cast<DWORD>(std::chrono::milliseconds(kSearchTime).count()));
        m_probe->searchEnded = true;
        SetEvent(m_probe->searched.get());
        return m_probe->found;
    }

    void say(const std::wstring &text) override
    {
        {
            const std::lock_guard lock(m_probe->mutex);
            m_probe->said.push_back(text);
        }
        SetEvent(m_probe->spoke.get());
    }

    void stop() override { }

private:
    std::shared_ptr<Probe> m_probe;
};

} // namespace

class TestWin32Speech : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theVoiceSearchLeavesTheWindowThread_data()
    {
        QTest::addColumn<First>("first");
        QTest::addColumn<bool>("found");
        // What the voice says in the end; empty: nothing.
        QTest::addColumn<std::string>("said");
        QTest::newRow("menu first, a Chinese voice") << First::AskForTheMenu << true << ""s;
        QTest::newRow("menu first, no Chinese voice") << First::AskForTheMenu << false << ""s;
        QTest::newRow("name first, a Chinese voice") << First::Say << true << "张三"s;
        QTest::newRow("name first, no Chinese voice") << First::Say << false << ""s;
        QTest::newRow("name cut off during the search") << First::SayThenStop << true << ""s;
        QTest::newRow("window closed during the search") << First::SayThenClose << true << ""s;
    }
    void theVoiceSearchLeavesTheWindowThread()
    {
        QFETCH(First, first);
        QFETCH(bool, found);
        QFETCH(std::string, said);
        const auto probe = std::make_shared<Probe>(found);
        std::optional<win32::Speech> speech(std::in_place, std::make_unique<SlowVoices>(probe));

        const auto began = std::chrono::steady_clock::now();
        if (first == First::AskForTheMenu) {
            // Not known yet: the menu offers the item.
            QVERIFY(speech->hasChineseVoice());
        } else {
            speech->say("张三");
        }
        if (first == First::SayThenStop) {
            speech->stop();
        } else if (first == First::SayThenClose) {
            QCOMPARE(WaitForSingleObject(probe->searching.get(), kThreadWaitMs), WAIT_OBJECT_0);
            speech.reset();
        }
        const auto took = std::chrono::steady_clock::now() - began;
        // Had the search run on this thread, it would have ended by now.
        QVERIFY(!probe->searchEnded);
        QVERIFY2(took < kSearchTime, std::to_string(took / 1ms).c_str());

        SetEvent(probe->release.get());
        QCOMPARE(WaitForSingleObject(probe->searched.get(), kThreadWaitMs), WAIT_OBJECT_0);
        QVERIFY(probe->searchThread != GetCurrentThreadId());
        if (!speech) {
            // The thread ends by itself once the search returns, saying nothing.
            QCOMPARE(WaitForSingleObject(probe->gone.get(), kThreadWaitMs), WAIT_OBJECT_0);
            QVERIFY(probe->said.empty());
            return;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kThreadWaitMs);
        while (speech->hasChineseVoice() != found && std::chrono::steady_clock::now() < until) {
            Sleep(1);
        }
        QCOMPARE(speech->hasChineseVoice(), found);
        if (said.empty()) {
            QCOMPARE(WaitForSingleObject(probe->spoke.get(), kNothingSaidWaitMs), DWORD {WAIT_TIMEOUT});
        } else {
            QCOMPARE(WaitForSingleObject(probe->spoke.get(), kThreadWaitMs), WAIT_OBJECT_0);
            const std::lock_guard lock(probe->mutex);
            QCOMPARE(probe->said, std::vector<std::wstring> {win32::widen(said)});
        }
    }
};

QTEST_APPLESS_MAIN(TestWin32Speech)
#include "tst_win32_speech.moc"
