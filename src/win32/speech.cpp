/*
 * Speaks texts with a Chinese SAPI voice on a thread of its own and, apart from that, tells screen
 * readers texts on the caller's thread. Speech puts requests into a state shared with the thread;
 * the first one starts run, which searches for the voice once and then serves what is waiting. The
 * queue holds one request at most, as each new one replaces the last. COM and UI Automation
 * functions are looked up in system libraries on first use, and where they cannot be had, speech
 * stays silent and announce falls back to window events.
 */
#include "speech.h"

#include "system_library.h"
#include "text.h"

// The voice interfaces' identifiers are defined here, their one user.
#include <initguid.h>
#include <sapi.h>

#include <oleauto.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace win32 {

namespace {

// Chinese (PRC) as SAPI's voice tokens write their language.
constexpr wchar_t kChineseVoice[] = L"Language=804";

// COM's calls, from ole32 and oleaut32 as they are first needed.
struct Com
{
    decltype(&CoInitializeEx) initialize = nullptr;
    decltype(&CoUninitialize) uninitialize = nullptr;
    decltype(&CoCreateInstance) create = nullptr;
    decltype(&SysAllocString) allocString = nullptr;
    decltype(&SysFreeString) freeString = nullptr;

    // All or nothing: a partly filled table counts as not loaded, so callers need no check for
    // each function.
    [[nodiscard]] bool loaded() const
    {
        return initialize != nullptr && uninitialize != nullptr && create != nullptr && allocString != nullptr
            && freeString != nullptr;
    }
};

const Com &com()
{
    // Filled once, even if the speech thread and an announcement come here at the same time, since
    // initialising a local static is guarded. A failed lookup is kept too and not tried again.
    static const Com loaded = [] {
        const HMODULE ole = systemLibrary(L"ole32.dll");
        const HMODULE automation = systemLibrary(L"oleaut32.dll");
        Com found;
        found.initialize
            = systemFunction<std::remove_pointer_t<decltype(found.initialize)>>(ole, "CoInitializeEx");
        found.uninitialize
            = systemFunction<std::remove_pointer_t<decltype(found.uninitialize)>>(ole, "CoUninitialize");
        found.create = systemFunction<std::remove_pointer_t<decltype(found.create)>>(ole, "CoCreateInstance");
        found.allocString = systemFunction<std::remove_pointer_t<decltype(found.allocString)>>(
            automation, "SysAllocString");
        found.freeString
            = systemFunction<std::remove_pointer_t<decltype(found.freeString)>>(automation, "SysFreeString");
        return found;
    }();
    return loaded;
}

// Releases a COM pointer on every way out of a scope. It starts as null so that its address can be
// handed to a call that fills it, and a failed call leaves nothing to release.
template<typename Interface>
struct Released
{
    Interface *pointer = nullptr;
    ~Released()
    {
        if (pointer != nullptr) {
            pointer->Release();
        }
    }
};

// Holds a voice only after findChinese has succeeded; until then m_voice is null and say and stop
// do nothing.
class SapiVoices final : public Voices
{
public:
    SapiVoices() = default;
    ~SapiVoices() override
    {
        // Speech is cut off and the voice released before COM is closed, as no COM object may be
        // used after that.
        if (m_voice != nullptr) {
            m_voice->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr);
            m_voice->Release();
        }
        // Only a successful start is paired with an end; a thread already set to another apartment
        // makes the start fail, and then there is nothing to undo.
        if (m_comStarted) {
            com().uninitialize();
        }
    }
    SapiVoices(const SapiVoices &) = delete;
    SapiVoices &operator=(const SapiVoices &) = delete;

    // Goes from the category of voices to its tokens with the Chinese language, takes the first,
    // and gives it to a new voice. A failure at any step returns false and leaves m_voice null.
    bool findChinese() override
    {
        if (!com().loaded()) {
            return false;
        }
        // The voice's objects take either apartment: this thread then needs no message loop.
        m_comStarted = SUCCEEDED(com().initialize(nullptr, COINIT_MULTITHREADED));
        Released<ISpObjectTokenCategory> category;
        if (FAILED(com().create(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL, IID_ISpObjectTokenCategory,
                reinterpret_cast<void **>(&category.pointer)))
            || FAILED(category.pointer->SetId(SPCAT_VOICES, FALSE))) {
            return false;
        }
        Released<IEnumSpObjectTokens> tokens;
        Released<ISpObjectToken> token;
        // Next answers S_FALSE when there is no such voice, which is a success code, so the result
        // is compared with S_OK instead of tested with FAILED.
        if (FAILED(category.pointer->EnumTokens(kChineseVoice, nullptr, &tokens.pointer))
            || tokens.pointer == nullptr || tokens.pointer->Next(1, &token.pointer, nullptr) != S_OK) {
            return false;
        }
        // Held by a plain pointer until the language is set: only then does m_voice take it over,
        // and on failure it is released here. So a voice in m_voice is a Chinese one.
        ISpVoice *voice = nullptr;
        if (FAILED(com().create(
                CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, reinterpret_cast<void **>(&voice)))) {
            return false;
        }
        if (FAILED(voice->SetVoice(token.pointer))) {
            voice->Release();
            return false;
        }
        m_voice = voice;
        return true;
    }

    void say(const std::wstring &text) override
    {
        if (m_voice != nullptr) {
            // SPF_ASYNC returns before the text is spoken, leaving the thread free for a request
            // that cuts it off. SPF_IS_NOT_XML has a "<" in the text read as a character and not
            // as markup.
            m_voice->Speak(text.c_str(), SPF_ASYNC | SPF_PURGEBEFORESPEAK | SPF_IS_NOT_XML, nullptr);
        }
    }

    void stop() override
    {
        if (m_voice != nullptr) {
            // No text, only the purge: what is being said ends and nothing follows.
            m_voice->Speak(nullptr, SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr);
        }
    }

private:
    bool m_comStarted = false;
    ISpVoice *m_voice = nullptr;
};

// Unknown lasts until the search has ended and counts as a yes in hasChineseVoice; the other two
// are final.
enum class Voice {
    Unknown,
    Chinese,
    None,
};

} // namespace

std::unique_ptr<Voices> systemVoices()
{
    return std::make_unique<SapiVoices>();
}

// Search carries no work of its own: the first request of whatever kind makes run search, and this
// one serves to start that without saying anything. The text is used by Say alone.
struct Speech::Request
{
    enum class Kind {
        Search,
        Say,
        Stop,
    };
    Kind kind = Kind::Search;
    std::wstring text;
};

// What the window and the thread share. The thread holds it as long as it runs, so the window never waits
// for it when it closes: the thread is let go and ends on its own, the voices with it.
struct Speech::Shared
{
    explicit Shared(std::unique_ptr<Voices> system)
        : voices(std::move(system))
    {
    }

    // The thread's alone once it has started.
    std::unique_ptr<Voices> voices;
    // Guards requests, ending and running. The voice is atomic instead, because hasChineseVoice
    // reads it without the lock.
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<Request> requests;
    bool ending = false;
    // Set by the first post and never taken back, so one Speech starts one thread at most.
    bool running = false;
    std::atomic<Voice> voice = Voice::Unknown;
};

Speech::Speech(std::unique_ptr<Voices> voices)
    : m_shared(std::make_shared<Shared>(std::move(voices)))
{
}

// Does not wait for the thread. A request still in the queue is dropped, as run looks at ending
// first.
Speech::~Speech()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->ending = true;
    m_shared->posted.notify_one();
}

// Posts only while no thread is running: post empties the queue, so a search posted later would
// throw out a name still waiting to be said. The lock is let go before post, which takes the same
// mutex.
bool Speech::hasChineseVoice()
{
    bool searching = false;
    {
        const std::lock_guard lock(m_shared->mutex);
        searching = m_shared->running;
    }
    if (!searching) {
        post({Request::Kind::Search, {}});
    }
    return m_shared->voice != Voice::None;
}

void Speech::say(std::string_view text)
{
    post({Request::Kind::Say, widen(text)});
}

// Also removes a name that is still waiting, even while the search is running.
void Speech::stop()
{
    post({Request::Kind::Stop, {}});
}

// Say "Anna" and then "Ben" during the search, and only "Ben" is left in the queue when it ends.
void Speech::post(Request request)
{
    const std::lock_guard lock(m_shared->mutex);
    // A name not yet handed to the voice is not worth saying once another request follows it.
    m_shared->requests.clear();
    m_shared->requests.push_back(std::move(request));
    if (!m_shared->running) {
        m_shared->running = true;
        // The thread gets its own share of the state, which is what allows it to be detached and
        // outlive this object. It cannot read the queue until the lock here is released.
        std::thread(&Speech::run, m_shared).detach();
    }
    m_shared->posted.notify_one();
}

// Holds the lock except while it calls the voices, so posting a request never waits for a search
// or for speech.
void Speech::run(std::shared_ptr<Shared> shared)
{
    bool searched = false;
    std::unique_lock lock(shared->mutex);
    for (;;) {
        // The condition is checked before sleeping, so a request posted before the thread got here
        // is not missed.
        shared->posted.wait(lock, [&shared] { return shared->ending || !shared->requests.empty(); });
        if (shared->ending) {
            break;
        }
        if (!searched) {
            // Requests wait in the queue meanwhile, a later one replacing an earlier: a name cut off
            // during the search is never said after it.
            searched = true;
            lock.unlock();
            shared->voice = shared->voices->findChinese() ? Voice::Chinese : Voice::None;
            lock.lock();
            // The request that woke the thread has not been taken yet: the next round finds it or
            // its replacement, after looking at ending again.
            continue;
        }
        // Moved out of the queue before unlocking, since a post may clear the queue while the text
        // is in use.
        const Request request = std::move(shared->requests.front());
        shared->requests.pop_front();
        lock.unlock();
        // Without a voice, requests are still taken and dropped, or the wait would return at once
        // forever.
        if (shared->voice == Voice::Chinese) {
            if (request.kind == Request::Kind::Say) {
                shared->voices->say(request.text);
            } else if (request.kind == Request::Kind::Stop) {
                shared->voices->stop();
            }
        }
        lock.lock();
    }
    lock.unlock();
    // The window has gone: nothing it asked for is said after it.
    if (shared->voice == Voice::Chinese) {
        shared->voices->stop();
    }
}

namespace {

// UI Automation's, as uiautomationcore.dll exports them; the headers of older systems lack them.
struct IRawElementProviderSimple;
using HostProviderFromHwnd = HRESULT(WINAPI *)(HWND, IRawElementProviderSimple **);
using RaiseNotificationEvent = HRESULT(WINAPI *)(IRawElementProviderSimple *, int, int, BSTR, BSTR);
constexpr int kNotificationActionCompleted = 2;
// How a screen reader treats several notifications: the first lets a newer one supersede those
// still waiting, the second has all of them read.
constexpr int kProcessingImportantMostRecent = 1;
constexpr int kProcessingAll = 2;

struct Automation
{
    HostProviderFromHwnd hostProvider = nullptr;
    RaiseNotificationEvent raiseNotification = nullptr;
};

const Automation &automation()
{
    static const Automation loaded = [] {
        const HMODULE module = systemLibrary(L"uiautomationcore.dll");
        Automation found;
        found.hostProvider
            = systemFunction<std::remove_pointer_t<HostProviderFromHwnd>>(module, "UiaHostProviderFromHwnd");
        found.raiseNotification = systemFunction<std::remove_pointer_t<RaiseNotificationEvent>>(
            module, "UiaRaiseNotificationEvent");
        return found;
    }();
    return loaded;
}

// Returns false when the notification could not be raised, which sends announce to its fallback.
// Of COM only the string functions are used here.
bool notify(HWND window, const std::wstring &text, window::Politeness politeness)
{
    const Automation &uia = automation();
    if (uia.hostProvider == nullptr || uia.raiseNotification == nullptr || !com().loaded()) {
        return false;
    }
    IRawElementProviderSimple *provider = nullptr;
    if (FAILED(uia.hostProvider(window, &provider)) || provider == nullptr) {
        return false;
    }
    // Both strings belong to this function and are freed after the call, whether it succeeded or
    // not.
    const BSTR display = com().allocString(text.c_str());
    const BSTR activity = com().allocString(L"Ostrevane");
    const HRESULT raised = uia.raiseNotification(provider, kNotificationActionCompleted,
        politeness == window::Politeness::Assertive ? kProcessingImportantMostRecent : kProcessingAll,
        display, activity);
    com().freeString(activity);
    com().freeString(display);
    // The interface is only declared here, so its Release is not visible; each COM interface
    // begins with IUnknown's methods, which makes the cast work.
    reinterpret_cast<IUnknown *>(provider)->Release();
    return SUCCEEDED(raised);
}

} // namespace

void announce(HWND window, HWND label, std::string_view text, window::Politeness politeness)
{
    // The label carries the text either way, so that what was told last can be read again.
    const std::wstring wide = widen(text);
    if (label != nullptr) {
        SetWindowTextW(label, wide.c_str());
    }
    // Without a label there is nothing to raise the older events on, so a failed notification then
    // ends here silently.
    if (notify(window, wide, politeness) || label == nullptr) {
        return;
    }
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, label, OBJID_CLIENT, CHILDID_SELF);
    // An assertive text raises an alert as well, as the change of a name alone may pass unread.
    if (politeness == window::Politeness::Assertive) {
        NotifyWinEvent(EVENT_SYSTEM_ALERT, label, OBJID_CLIENT, CHILDID_SELF);
    }
}

// When the setting cannot be read the answer is false, and animations count as on.
bool clientAreaAnimationOff()
{
    BOOL on = TRUE;
    return SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &on, 0) != FALSE && on == FALSE;
}

} // namespace win32
