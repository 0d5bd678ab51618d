/*
 * Fills the small window with the time and a name, and turns its position into a setting and back.
 * Nothing is sent to the time or name caption while the window is hidden; open marks it shown,
 * fills both and only then has the host display it. Positions are stored relative to the screen's
 * corner under a key made from the screen's size, then made absolute again and kept within the
 * screen by SmallWindowPlace.
 */
#include "small_view.h"

#include <charconv>

namespace window {

namespace {

std::optional<int> wholeNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters, an empty text and a number too large for int all give nothing; a minus
    // sign is accepted.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string twoDigits(std::string_view text)
{
    const std::optional<int> value = wholeNumber(text);
    // "5" becomes "05", while "12", "-3" and text that is no number stay as they are. The text
    // must come without a leading zero, as "05" would grow to "005".
    std::string padded = value && *value >= 0 && *value < 10 ? std::string(1, '0') : std::string();
    // Appended, not "0" + text: GCC 12 warns falsely on that at -O2 for mingw-w64.
    padded += text;
    return padded;
}

} // namespace

std::string SmallTimeText(std::string_view h, std::string_view m, std::string_view s)
{
    return std::string(h) + ":" + twoDigits(m) + ":" + twoDigits(s);
}

std::string SmallPlaceKey(const ScreenRect &screen)
{
    // Only the size counts, so two screens of equal size share one remembered place.
    return std::string(setting::kSmallWindowPlace.key) + "." + std::to_string(screen.width) + "x"
        + std::to_string(screen.height);
}

SmallView::SmallView(Host &host, Settings &settings)
    : m_host(host)
    , m_settings(settings)
{
}

void SmallView::open(std::string_view name)
{
    // Must come first: showTime and showName return at once while this is false.
    m_shown = true;
    // Shown before the window appears, so its first frame is right.
    m_time.clear();
    // With m_time emptied, the comparison in showTime cannot match and the caption is set again.
    showTime();
    showName(name);
    m_host.setSmallTimeColors(m_stage);
    const SmallWindowRoom room = m_host.smallWindowRoom();
    const std::optional<ScreenPoint> before = remembered(room.screen);
    m_host.showSmallWindow(true, SmallWindowPlace(room, before ? &*before : nullptr));
}

void SmallView::close()
{
    m_shown = false;
    m_host.showSmallWindow(false, {});
}

void SmallView::showTime()
{
    if (!m_shown) {
        return;
    }
    std::string time
        = SmallTimeText(m_host.fieldText(Field::H), m_host.fieldText(Field::M), m_host.fieldText(Field::S));
    // Skips the measuring and the host call when the displayed text would be the same.
    if (time == m_time) {
        return;
    }
    m_time = std::move(time);
    const int size = m_host.pixelSize(smallControl(SmallLabel::Time).font.points);
    m_host.setSmallCaption(SmallLabel::Time, {m_time, size, m_time});
}

void SmallView::showName(std::string_view name)
{
    // A name given while hidden is not kept; open receives the current one.
    if (!m_shown) {
        return;
    }
    m_name = name;
    const ControlSpec &spec = smallControl(SmallLabel::Name);
    // A long name shrinks, then loses its middle, as in the full window; measured in Label2's face.
    const FittedText fitted = m_fitted.fit(m_name, m_host.smallLabelWidth(SmallLabel::Name),
        m_host.pixelSize(spec.font.points), m_host.pixelSize(spec.fitFloorPoints),
        [this](std::string_view text, int size) { return m_host.measureText(Label::Label2, text, size); });
    m_host.setSmallCaption(SmallLabel::Name, {fitted.text, fitted.pixelSize, m_name});
}

void SmallView::showStage(FieldStage stage)
{
    // Kept even while hidden, so that open can apply the right colours.
    m_stage = stage;
    if (m_shown) {
        m_host.setSmallTimeColors(stage);
    }
}

void SmallView::moved(ScreenPoint at)
{
    const ScreenRect screen = m_host.smallWindowRoom().screen;
    // At left 2020, top 700 on a screen whose corner is 1920, 0 this stores "100,700".
    m_settings.set(SmallPlaceKey(screen),
        std::to_string(at.left - screen.left) + "," + std::to_string(at.top - screen.top));
}

std::optional<ScreenPoint> SmallView::remembered(const ScreenRect &screen) const
{
    const std::string text = m_settings.text(SmallPlaceKey(screen));
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        return std::nullopt;
    }
    // Each side of the first comma must be a whole number: "100,700,5" fails on "700,5" and counts
    // as no remembered place.
    const std::optional<int> left = wholeNumber(std::string_view(text).substr(0, comma));
    const std::optional<int> top = wholeNumber(std::string_view(text).substr(comma + 1));
    if (!left || !top) {
        return std::nullopt;
    }
    return ScreenPoint {*left, *top};
}

} // namespace window
