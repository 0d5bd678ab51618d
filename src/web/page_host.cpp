/*
 * Runs the window's logic inside a browser page. Events from the page's script reach PageHost,
 * which translates them and passes them to m_logic; what the logic then asks for goes back out
 * through the js_ functions, as plain values, text or JSON. PageHost keeps what both directions
 * need: the placement, the open messages, the ring, the next wake and whether a list was refused.
 * The logic can call back into PageHost while one of its own methods is still running, so flags it
 * may change are reset before the call and read after it. PageClock gives the logic its time and
 * PageStore its saved documents.
 */
#include "page_host.h"

#include "page_layout.h"
#include "window/front_end.h"
#include "window/records.h"
#include "window/ring_layout.h"
#include "window/voices.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

// Each call into the page's script; strings go as UTF-8 pointer and length, and come back malloc'd.
// clang-format off
EM_JS(void, js_build, (const char *json, int size), { ostrevanePage.build(UTF8ToString(json, size), true); });
EM_JS(void, js_place, (const char *places, int size), { ostrevanePage.place(JSON.parse(UTF8ToString(places, size))); });
EM_JS(char *, js_field_text, (const char *name), {
    return ostrevanePage.returnText(ostrevanePage.fieldText(UTF8ToString(name)));
});
EM_JS(void, js_set_field_text, (const char *name, const char *text, int size), {
    ostrevanePage.setFieldText(UTF8ToString(name), UTF8ToString(text, size));
});
EM_JS(void, js_set_field_locked, (const char *name, bool locked), {
    ostrevanePage.setFieldLocked(UTF8ToString(name), locked);
});
// A null whole arrives in the script as null, which tells it that the caption is not cut;
// wholeSize is not used then.
EM_JS(void, js_set_caption, (const char *name, const char *text, int size, int pixels, const char *whole, int wholeSize), {
    ostrevanePage.setCaption(UTF8ToString(name), UTF8ToString(text, size), pixels, whole ? UTF8ToString(whole, wholeSize) : null);
});
EM_JS(int, js_measure_text, (const char *font, const char *text, int size), {
    return ostrevanePage.measureText(UTF8ToString(font), UTF8ToString(text, size));
});
EM_JS(void, js_show_window, (const char *focus), { ostrevanePage.showWindow(UTF8ToString(focus)); });
EM_JS(void, js_beep, (double frequency, double seconds), { ostrevanePage.beep(frequency, seconds); });
// HEAP16 is indexed in 16-bit units, so the byte address is halved: address 1000 is element 500.
// The count is in samples already and is added after the shift.
EM_JS(void, js_play_samples, (const short *samples, int count, int rate), {
    ostrevanePage.playSamples(HEAP16.subarray(samples >> 1, (samples >> 1) + count), rate);
});
EM_JS(void, js_set_field_colour, (const char *colour, const char *description, int size), {
    ostrevanePage.setFieldColour(UTF8ToString(colour), UTF8ToString(description, size));
});
EM_JS(void, js_show_message, (int message, const char *title, const char *text, int size, const char *answers, int dismiss), {
    ostrevanePage.showMessage(message, UTF8ToString(title), UTF8ToString(text, size), JSON.parse(UTF8ToString(answers)), dismiss);
});
EM_JS(void, js_choose_file, (const char *title, const char *accept), {
    ostrevanePage.chooseFile(UTF8ToString(title), UTF8ToString(accept));
});
EM_JS(void, js_write_error, (const char *text, int size), { console.error(UTF8ToString(text, size)); });
EM_JS(void, js_set_full_screen, (bool on), { ostrevanePage.setFullScreen(on); });
EM_JS(void, js_hold_awake, (bool hold), { ostrevanePage.holdAwake(hold); });
EM_JS(void, js_prepare_sound, (), { ostrevanePage.prepareSound(); });
EM_JS(void, js_ended, (const char *text), { ostrevanePage.ended(UTF8ToString(text)); });
EM_JS(void, js_arm_wake, (double delay, bool inWorker), { ostrevanePage.armWake(delay, inWorker); });
EM_JS(char *, js_decode_legacy, (const char *bytes, int size), {
    return ostrevanePage.returnText(ostrevanePage.decodeLegacy(HEAPU8.subarray(bytes, bytes + size)));
});
// The script writes straight into the caller's array, so wallClock may return no more numbers than
// the seven that readWallClock has room for.
EM_JS(void, js_wall_clock, (int *parts), { HEAP32.set(ostrevanePage.wallClock(), parts >> 2); });
EM_JS(char *, js_locale_date, (int year, int month, int day, bool latin), {
    return ostrevanePage.returnText(ostrevanePage.localeDate(year, month, day, latin));
});
EM_JS(char *, js_locale_time, (int hour, int minute, int second, bool latin), {
    return ostrevanePage.returnText(ostrevanePage.localeTime(hour, minute, second, latin));
});
EM_JS(bool, js_remember, (const char *name, const char *bytes, int size), {
    return ostrevanePage.remember(UTF8ToString(name), HEAPU8.subarray(bytes, bytes + size));
});
EM_JS(void, js_notice, (const char *text), { ostrevanePage.notice(UTF8ToString(text)); });
EM_JS(void, js_close_message, (int message), { ostrevanePage.closeMessage(message); });
EM_JS(double, js_monotonic_now, (), { return performance.now(); });
EM_JS(double, js_wall_now, (), { return Date.now(); });
// A null pointer stands for a document that is not there, which keeps it apart from one that is
// there but empty.
EM_JS(char *, js_store_read, (const char *name), {
    var value = ostrevanePage.storeRead(UTF8ToString(name));
    return value === null ? 0 : ostrevanePage.returnText(value);
});
EM_JS(bool, js_store_write, (const char *name, const char *text, int size), {
    return ostrevanePage.storeWrite(UTF8ToString(name), UTF8ToString(text, size));
});
EM_JS(bool, js_store_aside, (const char *name, const char *aside), {
    return ostrevanePage.storeAside(UTF8ToString(name), UTF8ToString(aside));
});
EM_JS(char *, js_store_place, (), { return ostrevanePage.returnText(ostrevanePage.storePlace()); });
EM_JS(void, js_show_history, (const char *json, int size), { ostrevanePage.showHistory(JSON.parse(UTF8ToString(json, size))); });
EM_JS(void, js_show_away, (const char *json, int size), { ostrevanePage.showAway(JSON.parse(UTF8ToString(json, size))); });
EM_JS(void, js_show_names, (const char *json, int size), { ostrevanePage.showNames(JSON.parse(UTF8ToString(json, size))); });
EM_JS(void, js_copy_text, (const char *text, int size, const char *refused), {
    ostrevanePage.copyText(UTF8ToString(text, size), UTF8ToString(refused));
});
EM_JS(void, js_offer_export, (const char *name), { ostrevanePage.offerExport(UTF8ToString(name)); });
// Here slice copies the bytes, where subarray would give a view of the program's memory. The
// download can therefore still use them after the caller has let its own buffer go.
EM_JS(void, js_download, (const char *name, const char *bytes, int size), {
    ostrevanePage.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, js_speak, (const char *text, int size, int voice), { ostrevanePage.speak(UTF8ToString(text, size), voice); });
EM_JS(void, js_stop_speaking, (), { ostrevanePage.stopSpeaking(); });
EM_JS(char *, js_voice_languages, (), { return ostrevanePage.returnText(ostrevanePage.voiceLanguages()); });
EM_JS(void, js_announce, (const char *text, int size, bool assertive), {
    ostrevanePage.announce(UTF8ToString(text, size), assertive);
});
EM_JS(bool, js_reduced_motion, (), { return ostrevanePage.reducedMotion(); });
EM_JS(bool, js_can_show_small, (), { return ostrevanePage.canShowSmall(); });
EM_JS(void, js_show_small, (bool on, const char *json), { ostrevanePage.showSmall(on, on ? UTF8ToString(json) : null); });
EM_JS(void, js_set_small_caption, (const char *name, const char *text, int size, int pixels), {
    ostrevanePage.setSmallCaption(UTF8ToString(name), UTF8ToString(text, size), pixels);
});
EM_JS(void, js_set_small_colour, (const char *name, const char *colour, const char *description, int size), {
    ostrevanePage.setSmallColour(UTF8ToString(name), UTF8ToString(colour), UTF8ToString(description, size));
});
// Reads exactly eight integers, the main window's ring rectangle and then the small one's. The
// address is divided by four because HEAP32 is indexed in 32-bit units, and Array.from makes a
// copy the script may keep.
EM_JS(void, js_set_ring, (bool shown, const char *background, const int *rects), {
    ostrevanePage.setRing(shown, UTF8ToString(background), Array.from(HEAP32.subarray(rects >> 2, (rects >> 2) + 8)));
});
EM_JS(char *, js_screens, (), { return ostrevanePage.returnText(ostrevanePage.screens()); });
EM_JS(void, js_full_screen_on, (int index), { ostrevanePage.fullScreenOn(index); });
// clang-format on

namespace webfront {

namespace {

using namespace std::chrono_literals;

// What closing a box without a button answers: its last.
constexpr int kNoAnswer = -1;
// A short tone: the page's beep.
constexpr double kBeepHertz = 880;
constexpr double kBeepSeconds = 0.25;
// Where the page remembers the version it was last opened as.
constexpr std::string_view kPageVersionName = "pageVersion";
constexpr std::string_view kUpdatedNotice = "这一页已经更新到新版本。";
constexpr std::string_view kKeptListNotice = "连不上服务器：班级名单用的是这一页上次从服务器读到的。";
// How far the DOM's wheel deltas go for one notch of a wheel, by deltaMode: pixels, lines, pages.
constexpr std::array<double, 3> kWheelNotch {100, 3, 1};

// Takes ownership of a string the script allocated and frees it once it is copied, so each pointer
// may be passed here once. A null pointer gives an empty string; a caller that must tell the two
// apart has to test for null first, as PageStore::fetch does.
std::string taken(char *text)
{
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return owned ? std::string(owned.get()) : std::string();
}

std::string name(window::Field field)
{
    return std::string(window::controlName(field));
}

std::string name(window::Label label)
{
    return std::string(window::controlName(label));
}

// For values from zero up: 7 becomes "07" and 12 stays "12".
std::string twoDigits(int value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// The digits' colour at a stage, as CSS.
std::string stageColour(window::FieldStage stage)
{
    const window::Rgb rgb = window::fieldTextColour(stage);
    return "rgb(" + std::to_string(rgb.red) + "," + std::to_string(rgb.green) + "," + std::to_string(rgb.blue)
        + ")";
}

} // namespace

runtime::SteadyTime PageClock::now() const
{
    const double monotonic = js_monotonic_now();
    const double lead = js_wall_now() - monotonic;
    // performance.now() stands still while the machine sleeps (but on Windows); the wall clock does not.
    // The wall clock's lead grown by more than the two clocks' jitter is time asleep, counted for good;
    // a wall clock set back takes nothing away, so this time never goes back.
    if (!m_firstLead) {
        // The first reading sets the base, so time starts out equal to performance.now(). If the
        // lead later jumps by 60000 ms, m_lead follows and every later reading is 60000 ms further
        // on. A growth of 100 ms is left out, but it is measured from the last accepted lead, so
        // slow drift is counted once it adds up to more than 250 ms.
        m_firstLead = lead;
        m_lead = lead;
    } else if (lead - m_lead > kSleepThresholdMs) {
        m_lead = lead;
    }
    const std::chrono::duration<double, std::milli> since(monotonic + (m_lead - *m_firstLead));
    return runtime::SteadyTime(std::chrono::duration_cast<runtime::SteadyTime::duration>(since));
}

PageHost::PageHost()
    : m_canShowSmall(js_can_show_small())
    , m_logic(*this, m_clock)
{
    // The controls are built before layOut places them. layOut also sets m_placement, from which
    // label widths and font sizes are worked out, and tells the logic of the layout, all before
    // start is called.
    const std::string json = layoutJson();
    js_build(json.data(), static_cast<int>(json.size()));
    layOut({});
}

void PageHost::start(const std::optional<std::string> &list, std::string pageFolder,
    const std::optional<std::string> &version, bool keptLists)
{
    // The folder comes first, because the logic may look for a list beside the page as soon as it
    // starts. m_started is set before the logic runs too; until then listDropped ignores what it
    // is given.
    m_files.setPageFolder(std::move(pageFolder));
    m_started = true;
    m_logic.start(list);
    keepListInUse();
    std::string notice;
    // Said once, at the first opening of a new version: the store then holds it.
    if (version) {
        const std::optional<std::string> before = m_store.read(kPageVersionName);
        // With nothing stored yet, before is empty and differs from version, so the version is
        // written but no notice given. With "1" stored and "2" running, the notice is given and
        // "2" stored. With "2" stored nothing happens.
        if (before != version) {
            if (before) {
                notice += kUpdatedNotice;
            }
            (void)m_store.write(kPageVersionName, *version);
        }
    }
    // m_listRefused may have been set by showMessage while m_logic.start ran. A refused list is
    // not in use, so there is no point in saying where it came from.
    if (keptLists && !m_listRefused) {
        notice += notice.empty() ? "" : " ";
        notice += kKeptListNotice;
    }
    if (!notice.empty()) {
        js_notice(notice.c_str());
    }
}

void PageHost::layOut(const window::Placement &placement)
{
    // The placement is stored first, since paintRing and the width and size questions the logic
    // may ask in layoutChanged all work from it. The ring is repainted because its rectangle is
    // sent in pixels of the old placement.
    m_placement = placement;
    const std::string places = placesJson(placement);
    js_place(places.data(), static_cast<int>(places.size()));
    if (m_ring.shown) {
        paintRing();
    }
    m_logic.layoutChanged();
}

void PageHost::classListChosen(const std::optional<std::string> &name)
{
    // Cleared before the logic reads the list, because a refusal comes back through showMessage
    // during that call. Clearing it afterwards would lose the refusal, and a bad list would be
    // remembered for the next opening. Without a name nothing new was chosen, and the lists held
    // stay as they are.
    m_listRefused = false;
    m_logic.classListChosen(name);
    if (name) {
        rememberUnlessRefused(*name);
    }
}

void PageHost::listDropped(const std::string &name)
{
    // A drop before the lists beside the page have come waits for nothing: the start reads its own.
    if (!m_started) {
        return;
    }
    m_listRefused = false;
    m_logic.listDropped(name);
    rememberUnlessRefused(name);
}

void PageHost::rememberUnlessRefused(const std::string &name)
{
    const std::string *bytes = m_files.bytes(name);
    // The order of the tests matters, as js_remember does the storing: it runs just for a list
    // that was accepted, while the page is still open and the bytes are held under this name. It
    // is tried for each new list even after the notice has been given; m_toldNotRemembered holds
    // back the notice alone.
    if (!m_listRefused && !m_ended && bytes != nullptr
        && !js_remember(name.c_str(), bytes->data(), static_cast<int>(bytes->size()))
        && !m_toldNotRemembered) {
        // Said once: the browser's room does not grow by asking again.
        m_toldNotRemembered = true;
        js_notice("浏览器没有地方记住这份名单：下次打开这一页时，请重新选择或拖入名单。");
    }
    // Comes last, because it may erase the very entry that bytes points into.
    keepListInUse();
}

void PageHost::keepListInUse()
{
    // The logic has read it: the page holds no list but the one in use (within the lists' size limit),
    // which 班级 may read again for another of its worksheets.
    m_files.keepOnly(window::PlaceOfClass(m_logic.classPath()).path);
}

void PageHost::messageClosed(window::Message message, window::Answer answer)
{
    // The mark is cleared before the logic hears the answer. If the logic opens the same message
    // again in reply, showMessage sets the mark anew and it stays set.
    m_openMessages.reset(static_cast<std::size_t>(message));
    m_logic.messageClosed(message, answer);
}

bool PageHost::keyPressed(std::string_view key, std::optional<window::Field> field, window::KeyModifiers held)
{
    // The box has the keys: Tab, Enter and Esc are the browser's there.
    if (m_openMessages.any()) {
        return false;
    }
    // The plus sign has a modifier test of its own, since on many keyboards Shift is needed to
    // type it. The keys in the table below are named keys and share another test.
    if (key == "+") {
        return !window::MakesAnotherCharacterShortcut(held)
            && m_logic.keyPressed(window::Key::AddMinute, field);
    }
    constexpr std::array<std::pair<std::string_view, window::Key>, 7> keys {{
        {"F11", window::Key::FullScreen},
        {"F10", window::Key::SmallWindow},
        {"Escape", window::Key::Escape},
        {"ArrowUp", window::Key::Up},
        {"ArrowDown", window::Key::Down},
        {"PageUp", window::Key::PageUp},
        {"PageDown", window::Key::PageDown},
    }};
    // The names are those the DOM gives in KeyboardEvent.key and must match exactly. A key held
    // with modifiers that make another shortcut returns false, as does a key not in the table, so
    // the caller can tell that the logic did not take it.
    for (const auto &[domName, answer] : keys) {
        if (domName == key) {
            if (window::MakesAnotherShortcut(held)) {
                return false;
            }
            return m_logic.keyPressed(answer, field);
        }
    }
    return false;
}

// Turns a DOM wheel event into the logic's wheel units. A delta of 300 in pixel mode is -300 / 100
// = -3 notches, and -6 in line mode is -(-6) / 3 = 2 notches. A deltaMode outside 0 to 2 is
// clamped, so it cannot index past the table.
void PageHost::wheelTurned(window::Field field, double delta, int deltaMode)
{
    // Notches up are positive; the DOM counts down the page as positive.
    const double notches = -delta / kWheelNotch.at(static_cast<std::size_t>(std::clamp(deltaMode, 0, 2)));
    // Past a thousand notches every field is at its end: a wild delta is cut there, not overflowed.
    constexpr double kMostNotches = 1000;
    // Rounding comes after the scaling, so a touchpad's part of a notch is not lost: 25 pixels are
    // a quarter notch, and a quarter of kWheelPerNotch reaches the logic. The clamp has to come
    // before lround, whose result must fit the int.
    m_logic.wheelTurned(field,
        static_cast<int>(
            std::lround(std::clamp(notches, -kMostNotches, kMostNotches) * window::kWheelPerNotch)));
}

void PageHost::fullScreenChanged(bool on, int width, int height)
{
    // The browser leaves full screen by itself on Esc, and may refuse to enter it: the logic follows.
    if (on != m_logic.isFullScreen()) {
        m_logic.fullScreenToggled();
    }
    // Worked out from the size just reported, whether or not the logic was toggled. The page is
    // laid out again just when the placement differs, which spares a full layout and a
    // layoutChanged call for reports that change nothing.
    const window::Placement placement = window::PlacementFor(on, width, height);
    if (window::PlacementChanged(m_placement, placement)) {
        layOut(placement);
    }
}

void PageHost::visibilityChanged(bool hidden)
{
    // Set before armWake, which reads it to choose between the page's timer and the worker's.
    // Arming again here moves a wake that is already waiting from one to the other; its time, kept
    // in m_wake, does not change.
    m_hidden = hidden;
    armWake();
    // The browser lets go of a wake lock whenever the page is hidden.
    if (!hidden && m_screenHeld) {
        js_hold_awake(true);
    }
}

void PageHost::wake()
{
    m_logic.wake();
}

std::string PageHost::fieldText(window::Field field) const
{
    // The page owns the text the user types, so it is asked for at each call and no copy is kept
    // here.
    return taken(js_field_text(name(field).c_str()));
}

void PageHost::setFieldText(window::Field field, std::string_view text)
{
    // A string_view need not end in a zero byte, so its length goes with it. The control's name
    // goes without a length and has to be zero-ended, which is why name returns a std::string.
    js_set_field_text(name(field).c_str(), text.data(), static_cast<int>(text.size()));
}

void PageHost::setFieldLocked(window::Field field, bool locked)
{
    js_set_field_locked(name(field).c_str(), locked);
}

void PageHost::setCaption(window::Label label, const window::Caption &caption)
{
    // A name shown with its middle left out is still read out whole.
    const bool cut = caption.text != caption.whole;
    js_set_caption(name(label).c_str(), caption.text.data(), static_cast<int>(caption.text.size()),
        caption.pixelSize, cut ? caption.whole.data() : nullptr, static_cast<int>(caption.whole.size()));
}

int PageHost::pixelSize(double points) const
{
    // The qualified name reaches the free function; the member of the same name would hide it. The
    // scale comes from the current placement, so sizes worked out before a layOut may no longer
    // fit after it.
    return webfront::pixelSize(points, m_placement.scale);
}

int PageHost::labelWidth(window::Label label) const
{
    // From the place the label was given, not read back from the page: reading it makes the browser lay
    // the page out at once, and a roll asks on every frame.
    const std::string_view controlName = window::controlName(label);
    // The frame is taken off on both sides: a label placed 200 pixels wide with a frame of 2
    // leaves 196 for its text.
    return window::Place(window::control(controlName).rect, m_placement).width - 2 * frameWidth(controlName);
}

int PageHost::measureText(window::Label label, std::string_view text, int pixelSize) const
{
    // Measures in the label's own font at the size asked for, which need not be the size it shows
    // now. Nothing on the page changes, so the logic can try several sizes before it sets a
    // caption.
    const std::string font = cssFont(window::control(window::controlName(label)).font, pixelSize);
    return js_measure_text(font.c_str(), text.data(), static_cast<int>(text.size()));
}

void PageHost::showWindow()
{
    js_show_window(std::string(window::kFocusOrder.front()).c_str());
}

void PageHost::beep()
{
    js_beep(kBeepHertz, kBeepSeconds);
}

void PageHost::playSound(sound::Sound sound)
{
    const std::vector<std::int16_t> samples = sound::Samples(sound);
    // The script sees the samples in the program's own memory, and the vector is freed when this
    // method returns. playSamples must therefore have copied what it needs before it comes back.
    js_play_samples(samples.data(), static_cast<int>(samples.size()), sound::kSampleRate);
}

void PageHost::setFieldColors(window::FieldStage stage)
{
    const std::string_view description = window::stageDescription(stage);
    js_set_field_colour(stageColour(stage).c_str(), description.data(), static_cast<int>(description.size()));
}

void PageHost::showMessage(window::Message message, std::string_view text)
{
    // Both messages mean that a list could not be used. start, classListChosen and listDropped
    // look at this flag once the logic has returned, to decide whether to speak of the list or
    // remember it.
    if (message == window::Message::LoadError || message == window::Message::ListError) {
        m_listRefused = true;
    }
    m_openMessages.set(static_cast<std::size_t>(message));
    // Builds an array of number and label pairs, such as [[0,"A"],[1,"B"]]. The numbers are the
    // Answer values, which come back as they are through ostrevane_message_closed. A message with
    // no answers gives [] and a dismiss of -1.
    std::string answers = "[";
    const auto offered = window::answers(message);
    for (std::size_t i = 0; i < offered.size(); ++i) {
        answers += (i == 0 ? "[" : ",[") + std::to_string(static_cast<int>(offered[i].answer)) + ","
            + jsonString(offered[i].label) + "]";
    }
    answers += "]";
    const int dismiss = offered.empty() ? kNoAnswer : static_cast<int>(offered.back().answer);
    js_show_message(static_cast<int>(message), std::string(window::kApplicationTitle).c_str(), text.data(),
        static_cast<int>(text.size()), answers.c_str(), dismiss);
}

void PageHost::closeMessage(window::Message message)
{
    // Cleared here and not left to a report from the page, so that keys reach the logic again at
    // once.
    m_openMessages.reset(static_cast<std::size_t>(message));
    js_close_message(static_cast<int>(message));
}

void PageHost::chooseClassList(std::string_view)
{
    // A browser's chooser opens where it likes: a page knows no folders. It takes the first filter's
    // patterns, "*.txt;*.csv" becoming ".txt,.csv".
    std::string accept;
    for (const char c : window::kClassListFilters.front().patterns) {
        accept += c == ';' ? ',' : c;
    }
    accept.erase(std::remove(accept.begin(), accept.end(), '*'), accept.end());
    js_choose_file(std::string(window::kChooseListTitle).c_str(), accept.c_str());
}

void PageHost::showHistory(const window::HistoryView &view)
{
    std::string json = "{\"title\":" + jsonString(view.title) + ",\"headings\":["
        + jsonString(window::kHistoryNameHeading) + "," + jsonString(window::kHistoryCountHeading) + ","
        + jsonString(window::kHistoryLastHeading) + "," + jsonString(window::kHistoryTimeHeading)
        + "],\"buttons\":[" + jsonString(window::kHistoryExport) + "," + jsonString(window::kHistoryClear)
        + "," + jsonString(window::kHistoryClose) + "],\"names\":[";
    // Each row becomes an array in the order of the headings, for example
    // [["A","3","x"],["B","1","y"]]. The count goes as text, so that every cell is a string. With
    // no names the array is simply empty.
    for (std::size_t i = 0; i < view.names.size(); ++i) {
        const auto &row = view.names[i];
        json += (i == 0 ? "[" : ",[") + jsonString(row.name) + "," + jsonString(std::to_string(row.count))
            + "," + jsonString(row.last) + "]";
    }
    json += "],\"draws\":[";
    for (std::size_t i = 0; i < view.draws.size(); ++i) {
        json += (i == 0 ? "[" : ",[") + jsonString(view.draws[i].time) + "," + jsonString(view.draws[i].name)
            + "]";
    }
    json += "]}";
    js_show_history(json.data(), static_cast<int>(json.size()));
}

void PageHost::showAway(const window::AwayView &view)
{
    std::string json = "{\"title\":" + jsonString(view.title) + ",\"note\":" + jsonString(view.note)
        + ",\"close\":" + jsonString(window::kCloseButton) + ",\"rows\":[";
    // The rows keep the view's order, because ostrevane_away_changed tells the logic which row
    // changed by its number alone.
    for (std::size_t i = 0; i < view.rows.size(); ++i) {
        json += (i == 0 ? "[" : ",[") + jsonString(view.rows[i].name)
            + (view.rows[i].away ? ",true]" : ",false]");
    }
    json += "]}";
    js_show_away(json.data(), static_cast<int>(json.size()));
}

void PageHost::showNames(const window::NamesView &view)
{
    // The page lays the cells out itself, through ostrevane_fit_names, whenever the dialog's size changes.
    const bool groups = view.window == window::NamesWindow::Groups;
    // The window and its actions are sent as their enum numbers. The script hands them back to
    // ostrevane_names_asked, which checks their range and casts them, so the script needs no
    // numbers of its own. The fixed button texts go along for every window, with groups telling
    // which kind it is.
    std::string json = "{\"window\":" + std::to_string(static_cast<int>(view.window)) + ",\"groups\":"
        + (groups ? "true" : "false") + ",\"title\":" + jsonString(view.title) + ",\"summary\":"
        + jsonString(view.summary) + ",\"measure\":" + std::to_string(window::kNamesMeasurePixels)
        + ",\"buttons\":{\"copy\":" + jsonString(window::kCopyButton) + ",\"export\":"
        + jsonString(window::kExportButton) + ",\"regroup\":" + jsonString(window::kRegroupButton)
        + ",\"close\":" + jsonString(window::kCloseButton)
        + "},\"actions\":{\"copy\":" + std::to_string(static_cast<int>(window::NamesAction::Copy))
        + ",\"export\":" + std::to_string(static_cast<int>(window::NamesAction::Export))
        + ",\"regroup\":" + std::to_string(static_cast<int>(window::NamesAction::Regroup)) + "}";
    // Without a choice the key is left out altogether, not sent as null. The value chosen later
    // comes back through ostrevane_group_choice.
    if (view.hasChoice) {
        json += ",\"choice\":{\"bySize\":"
            + std::string(view.choice.by == window::GroupBy::Size ? "true" : "false") + ",\"value\":"
            + std::to_string(view.choice.value) + ",\"most\":" + std::to_string(view.choice.most)
            + ",\"sizeText\":" + jsonString(window::kGroupBySizeText)
            + ",\"countText\":" + jsonString(window::kGroupByCountText) + "}";
    }
    json += ",\"cells\":[";
    // One inner array for each cell, holding its texts in order: a cell of two names and a cell of
    // one give [["A","B"],["C"]].
    for (std::size_t i = 0; i < view.cells.size(); ++i) {
        json += i == 0 ? "[" : ",[";
        for (std::size_t j = 0; j < view.cells[i].size(); ++j) {
            json += (j == 0 ? "" : ",") + jsonString(view.cells[i][j]);
        }
        json += "]";
    }
    json += "]}";
    js_show_names(json.data(), static_cast<int>(json.size()));
}

void PageHost::copyText(std::string_view text)
{
    // The browser answers later, and may refuse: the page then says so in the names window.
    js_copy_text(text.data(), static_cast<int>(text.size()), std::string(window::kCopyRefused).c_str());
}

void PageHost::chooseExportFile(std::string_view fileName)
{
    // A page saves by downloading, where the browser puts downloads; the name comes back at once.
    js_offer_export(std::string(fileName).c_str());
}

bool PageHost::saveFile(std::string_view path, std::string_view bytes)
{
    js_download(std::string(path).c_str(), bytes.data(), static_cast<int>(bytes.size()));
    // Says that the bytes were handed to the browser. Whether the download was finished, refused
    // or cancelled is not known here.
    return true;
}

window::Store::Document PageStore::fetch(std::string_view name)
{
    char *text = js_store_read(std::string(name).c_str());
    // Nothing stored gives a default Document, while an empty stored text gives Found::Read with
    // empty text. Passing the null on to taken would make the two look alike.
    if (text == nullptr) {
        return {};
    }
    return {Found::Read, taken(text)};
}

window::Store::Written PageStore::write(std::string_view name, std::string_view text)
{
    return js_store_write(std::string(name).c_str(), text.data(), static_cast<int>(text.size()))
        ? Written::Kept
        : Written::Refused;
}

bool PageStore::setAside(std::string_view name, std::string_view suffix)
{
    // The new name is the old one with the suffix behind it: "a" and ".old" give "a.old".
    return js_store_aside(std::string(name).c_str(), (std::string(name) + std::string(suffix)).c_str());
}

std::string PageStore::place() const
{
    return taken(js_store_place());
}

void PageHost::writeError(std::string_view text)
{
    js_write_error(text.data(), static_cast<int>(text.size()));
}

void PageHost::setFullScreen(bool on)
{
    js_set_full_screen(on);
}

void PageHost::holdScreenAwake(bool hold)
{
    // Remembered because the browser drops its wake lock when the page is hidden;
    // visibilityChanged asks for it again on return if this is still set.
    m_screenHeld = hold;
    js_hold_awake(hold);
    // A countdown has begun, in the click or key that began it: the only moment a page may ready the
    // sound its end will make.
    if (hold) {
        js_prepare_sound();
    }
}

void PageHost::quit(int status)
{
    // The logic closes first, while the page still answers it. The wake is cleared after that, so
    // one the logic may have set while closing goes too. Once m_ended is set, armWake does nothing
    // but disarm, even if a later change of visibility calls it.
    m_logic.closing();
    scheduleWake(std::nullopt);
    m_ended = true;
    const std::string text = std::string(window::kApplicationTitle) + " 已经退出（状态 "
        + std::to_string(status) + "）。重新载入这一页可以再次打开。";
    js_ended(text.c_str());
}

void PageHost::speak(std::string_view text)
{
    // The voice is looked up for each text, since a browser may load its voices late or change
    // them, and an index from an earlier list could then mean another voice. With no Mandarin
    // voice nothing is said.
    if (const auto voice = mandarinVoice()) {
        js_speak(text.data(), static_cast<int>(text.size()), static_cast<int>(*voice));
    }
}

void PageHost::stopSpeaking()
{
    js_stop_speaking();
}

bool PageHost::canSpeak()
{
    return mandarinVoice().has_value();
}

std::optional<std::size_t> PageHost::mandarinVoice()
{
    std::vector<std::string> languages;
    const std::string lines = taken(js_voice_languages());
    // Splits the lines so that an entry's index is the voice's index in the page's list. Blank
    // lines are kept for that reason: "en\n\nzh" gives three entries, and "zh" has index 2. The
    // last line has no line break, so find returns npos and min turns it into the end of the text.
    // An empty answer gives no entries.
    for (std::size_t start = 0; !lines.empty() && start <= lines.size();) {
        const std::size_t end = std::min(lines.find('\n', start), lines.size());
        languages.push_back(lines.substr(start, end - start));
        start = end + 1;
    }
    return window::FirstMandarinVoice(languages);
}

void PageHost::announce(std::string_view text, window::Politeness politeness)
{
    js_announce(text.data(), static_cast<int>(text.size()), politeness == window::Politeness::Assertive);
}

bool PageHost::reducedMotion()
{
    return js_reduced_motion();
}

void PageHost::scheduleWake(std::optional<runtime::SteadyTime> when)
{
    // There is one wake at a time: a new time replaces the old, and nullopt cancels it. The time
    // is kept as a point on m_clock, not as a delay, so armWake can work out what is left of it
    // whenever it arms again.
    m_wake = when;
    armWake();
}

void PageHost::armWake()
{
    if (!m_wake || m_ended) {
        // A negative delay tells the script to disarm, so a real wait must not be below zero.
        js_arm_wake(-1, false);
        return;
    }
    // Rounded up, so the wake does not come before its time: 12.3 ms left become 13. A time
    // already past gives 0, which wakes as soon as possible; left negative it would be taken for
    // the sign to disarm.
    const auto wait = std::max(std::chrono::ceil<std::chrono::milliseconds>(*m_wake - m_clock.now()), 0ms);
    // A hidden page's own timers are held back to once a second, then once a minute; a worker's are not,
    // so there it keeps the time as well.
    js_arm_wake(static_cast<double>(wait.count()), m_hidden);
}

std::string PageHost::decodeLegacy(std::string_view bytes)
{
    return taken(js_decode_legacy(bytes.data(), static_cast<int>(bytes.size())));
}

window::WallTime PageHost::readWallClock()
{
    // Seven numbers in the order year, month, day, hour, minute, second, millisecond, which the
    // script has to keep. They start at zero, so one it does not write reads as zero.
    std::array<int, 7> parts {};
    js_wall_clock(parts.data());
    window::WallTime when;
    when.year = parts[0];
    when.month = parts[1];
    when.day = parts[2];
    when.hour = parts[3];
    when.minute = parts[4];
    when.second = parts[5];
    when.intoSecond = std::chrono::milliseconds(parts[6]);
    return when;
}

std::string PageHost::formatClock(const window::WallTime &when, window::ClockForm form)
{
    // Date and time choose their form separately, so a locale's date can stand beside a fixed
    // time. In the fixed form month 3 and day 5 end the date as "-03-05", and 7:08:09 is written
    // "07:08:09". latinDigits matters for the locale's forms alone.
    const std::string date = form.date == window::DateForm::Locale
        ? taken(js_locale_date(when.year, when.month, when.day, form.latinDigits))
        : std::to_string(when.year) + "-" + twoDigits(when.month) + "-" + twoDigits(when.day);
    const std::string time = form.time == window::TimeForm::Locale
        ? taken(js_locale_time(when.hour, when.minute, when.second, form.latinDigits))
        : twoDigits(when.hour) + ":" + twoDigits(when.minute) + ":" + twoDigits(when.second);
    return date + " " + time;
}

std::vector<window::ScreenInfo> PageHost::screens() const
{
    // A line for each screen, its fields after tabs: whether it holds the page, left, top, width, height,
    // then the name, tabs and line breaks in it made blanks.
    std::vector<window::ScreenInfo> found;
    const std::string lines = taken(js_screens());
    // Read by hand: a string stream would bring the C++ library's locales into the page, 200 KiB of it.
    std::string_view rest(lines);
    while (!rest.empty()) {
        // The line "1\t0\t0\t1920\t1080\tLeft" gives a screen that holds the page, at 0, 0, of
        // 1920 by 1080, named "Left". The last line may lack its line break: find then gives npos,
        // substr takes all that remains, and rest becomes empty, which ends the loop.
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view {} : rest.substr(end + 1);
        std::array<int, 5> numbers {};
        bool read = true;
        for (int &number : numbers) {
            const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), number);
            // A number must be followed by a tab or the end of the line, so "12x" is refused. A
            // line with fewer than five numbers fails as well, because from_chars finds nothing to
            // read in an empty text. Such a line is passed over, and the others still count.
            if (error != std::errc() || (next != line.data() + line.size() && *next != '\t')) {
                read = false;
                break;
            }
            line.remove_prefix(static_cast<std::size_t>(next - line.data()));
            // Drops the tab behind the number. After the fifth number what is left is the name,
            // which is empty if the line ended there.
            if (!line.empty()) {
                line.remove_prefix(1);
            }
        }
        if (!read) {
            continue;
        }
        window::ScreenInfo screen;
        screen.holdsWindow = numbers[0] != 0;
        screen.rect = {numbers[1], numbers[2], numbers[3], numbers[4]};
        screen.name = std::string(line);
        if (screen.name.empty()) {
            // A screen without a name gets its place among those found: with two already in the
            // list it is number 3. The pattern has to contain "{number}", or find returns npos and
            // replace is given a position out of range.
            screen.name = window::kNumberedScreenName;
            const std::string number = std::to_string(found.size() + 1);
            screen.name.replace(screen.name.find("{number}"), std::string_view("{number}").size(), number);
        }
        found.push_back(std::move(screen));
    }
    return found;
}

void PageHost::moveToScreen(std::size_t index)
{
    // The browser places the small window itself.
    if (!m_logic.isSmallWindow()) {
        js_full_screen_on(static_cast<int>(index));
    }
}

void PageHost::smallWindowClosed()
{
    // If the logic has already left the small window, this report is its echo, and toggling again
    // would open the window once more.
    if (m_logic.isSmallWindow()) {
        m_logic.smallWindowToggled();
    }
}

void PageHost::showSmallWindow(bool on, window::ScreenPoint)
{
    // The layout is built just for opening; for closing, js_show_small passes null and does not
    // read the text. The point asked for is not used, as the browser chooses the place.
    const std::string json = on ? smallLayoutJson() : std::string();
    js_show_small(on, json.c_str());
}

void PageHost::setSmallCaption(window::SmallLabel label, const window::Caption &caption)
{
    js_set_small_caption(std::string(window::smallControl(label).name).c_str(), caption.text.data(),
        static_cast<int>(caption.text.size()), caption.pixelSize);
}

void PageHost::setSmallTimeColors(window::FieldStage stage)
{
    const std::string_view description = window::stageDescription(stage);
    js_set_small_colour(std::string(window::smallControl(window::SmallLabel::Time).name).c_str(),
        stageColour(stage).c_str(), description.data(), static_cast<int>(description.size()));
}

void PageHost::setRing(const window::RingView &ring)
{
    // Kept so that layOut can paint the ring again at its new place without the logic setting it
    // anew.
    m_ring = ring;
    paintRing();
}

void PageHost::paintRing()
{
    // A conic gradient runs clockwise from twelve o'clock: the disc's black up to the share's edge, then
    // the share in the digits' colour.
    const std::string edge = std::to_string(360 - window::ringSweepDegrees(m_ring)) + "deg";
    const window::Rgb back = window::kRingBackground;
    // With a sweep of 90 degrees the edge is 270deg: the background fills 0 to 270 and the share's
    // colour 270 to 360, so the share always ends at twelve o'clock. Both colours stop at the same
    // angle, which gives a sharp edge and no blend.
    const std::string background = "conic-gradient(rgb(" + std::to_string(back.red) + ","
        + std::to_string(back.green) + "," + std::to_string(back.blue) + ") 0deg " + edge + ", "
        + stageColour(m_ring.stage) + " " + edge + " 360deg)";
    // The main ring follows the current placement, while the small window has a fixed size and
    // takes the default one. Both go to the script in one call, so the two windows show the same
    // ring.
    const window::PixelRect main = window::Place(window::kRingRect, m_placement);
    const window::PixelRect small = window::Place(window::kSmallRingRect, {});
    const std::array<int, 8> rects {
        main.left, main.top, main.width, main.height, small.left, small.top, small.width, small.height};
    js_set_ring(m_ring.shown, background.c_str(), rects.data());
}

int PageHost::smallLabelWidth(window::SmallLabel label) const
{
    // Uses the default placement, since the small window does not grow with the main one, and
    // takes off no frame, unlike labelWidth.
    return window::Place(window::smallControl(label).rect, {}).width;
}

window::SmallWindowRoom PageHost::smallWindowRoom() const
{
    // The rectangle and the sizes are the small window's own, starting at 0, 0, so the room is
    // exactly as large as the window and leaves nowhere to move it to.
    const window::PixelRect size
        = window::Place({0, 0, window::kSmallClientWidth, window::kSmallClientHeight}, {});
    return {{0, 0, size.width, size.height}, size.width, size.height};
}

} // namespace webfront
