#pragma once

#include "window/host.h"
#include "window/settings.h"
#include "window/small_layout.h"
#include "window/text_fit.h"

#include <optional>
#include <string>
#include <string_view>

namespace window {

// The time left as the small window shows it, h:mm:ss, from the fields' texts in normal form; a field
// that is not a number yet shows as it is.
[[nodiscard]] std::string SmallTimeText(std::string_view h, std::string_view m, std::string_view s);

// The settings key under which the small window's place on a screen of this size is kept.
[[nodiscard]] std::string SmallPlaceKey(const ScreenRect &screen);

// What the small window shows and where it stands; the window's logic says when. It only reads the
// host's fields and shows what the full window shows, so going back and forth changes nothing else.
class SmallView
{
public:
    SmallView(Host &host, Settings &settings);

    [[nodiscard]] bool isShown() const { return m_shown; }
    // Shows the small window with the fields' time and the name, where it last stood on this screen.
    void open(std::string_view name);
    void close();
    // The fields may have changed: the time follows them.
    void showTime();
    void showName(std::string_view name);
    // The fields' stage, which the time shows as they do; kept while the small window is hidden.
    void showStage(FieldStage stage);
    // The small window was dragged here: remembered for its screen.
    void moved(ScreenPoint at);

private:
    [[nodiscard]] std::optional<ScreenPoint> remembered(const ScreenRect &screen) const;

    Host &m_host;
    Settings &m_settings;
    FittedCaptions m_fitted;
    std::string m_time;
    std::string m_name;
    FieldStage m_stage = FieldStage::Normal;
    bool m_shown = false;
};

} // namespace window
