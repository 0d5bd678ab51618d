/*
 * Decides which folder holds the program's records and words the notices for when they cannot be
 * used. The functions work only on their arguments and touch no disk, so the caller finds the
 * candidate folders and does any renaming first.
 */
#include "store_place.h"

namespace window {

StorePlace ChooseStorePlace(const StoreCandidates &candidates)
{
    // An empty portable path counts as none, so the user's folder is chosen.
    if (candidates.portable && !candidates.portable->empty()) {
        return {*candidates.portable, true};
    }
    return {candidates.user, false};
}

std::optional<std::string> XdgStoreFolder(
    const std::optional<std::string> &stateHome, const std::optional<std::string> &home)
{
    // XDG base directories: a relative value is invalid and is ignored.
    if (stateHome && stateHome->starts_with('/')) {
        return *stateHome + "/ostrevane";
    }
    if (home && home->starts_with('/')) {
        return *home + "/.local/state/ostrevane";
    }
    return std::nullopt;
}

std::string StoreDamagedDetail(std::string_view place, std::string_view name, std::string_view asideName)
{
    std::string text = "记录“" + std::string(name) + "”已损坏，无法读取";
    // An empty asideName means the damaged record could not be renamed, and the text then says so.
    text += asideName.empty() ? "，也无法改名保留" : "，已改名为“" + std::string(asideName) + "”保留";
    return text + "；从头开始记录。位置：" + std::string(place);
}

std::string StoreRefusedDetail(std::string_view place)
{
    return "无法在这里保存记录：" + std::string(place)
        + "。程序照常使用，但关闭后不会记住班级、抽签记录和设置。";
}

std::string StoreUnreadableDetail(std::string_view place, std::string_view name)
{
    return "记录“" + std::string(name)
        + "”在，但现在读不到（是否正被备份或杀毒程序占用，或 U 盘没有响应？）："
          "这节课的记录先留在内存里，能读到时再写入，原来的记录不会被覆盖。位置："
        + std::string(place);
}

} // namespace window
