// Whatever the remembered documents hold (settings, classes, each class's own, the history, the fair
// rounds, the pupils away), a lesson runs without a crash: start, draws of one and of several, marks of
// pupils away, groups, the history window. What the lesson writes is read by the next one without being
// set aside as damaged.
#include "fake_host.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using namespace std::chrono_literals;

namespace {

constexpr std::array<std::string_view, 6> kDocuments {
    "settings", "classes", "classbook", "history", "round", "away"};

int setAside(const window::MemoryStore &store)
{
    int count = 0;
    for (const auto &[name, text] : store.documents) {
        count += name.find(".damaged-") != std::string::npos ? 1 : 0;
    }
    return count;
}

void lesson(window::MemoryStore &store, int day)
{
    Rig rig("Ann\nBob\nCy\nDee\nEve\n");
    rig.host.sharedStore = &store;
    rig.host.wall.day = day;
    rig.load();
    rig.run(2100ms);
    rig.logic.clicked(window::Button::Command4);
    rig.run(2100ms);
    rig.logic.menuChosen({window::Command::Away});
    rig.logic.awayChanged(1, true);
    rig.logic.menuChosen({window::Command::DrawCount, 0});
    rig.logic.clicked(window::Button::Command4);
    rig.run(2100ms);
    rig.logic.menuChosen({window::Command::Groups});
    rig.logic.groupChoiceChanged({window::GroupBy::Count, 2, 0});
    rig.logic.menuChosen({window::Command::History});
    rig.logic.menuChosen({window::Command::FairRounds});
    rig.logic.clicked(window::Button::Command4);
    rig.run(2100ms);
    (void)rig.logic.menu();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The input is the documents in turn, each ended by a zero byte.
    window::MemoryStore store;
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    for (const std::string_view name : kDocuments) {
        if (rest.empty()) {
            break;
        }
        const std::size_t end = rest.find('\0');
        store.documents[std::string(name)] = std::string(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view {} : rest.substr(end + 1);
    }
    lesson(store, 15);
    const int asideAfterFirst = setAside(store);
    lesson(store, 16);
    if (setAside(store) != asideAfterFirst) {
        __builtin_trap();
    }
    return 0;
}
