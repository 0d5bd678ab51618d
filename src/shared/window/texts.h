#pragma once

#include <string_view>

// Every text the window, its menu and its boxes show, in one place; the layout tables hold the controls'
// own captions. "{name}" marks where a value goes.
namespace window {

// The prompt over the drawn name (Label3).
inline constexpr std::string_view kDrawPrompt = "看谁最幸运？";
// What Label3 says when a draw finds nobody left.
inline constexpr std::string_view kAllDrawn = "都抽过了，按复位";
inline constexpr std::string_view kNoNames = "名单里没有名字";
// What Label3 says when everybody of the class has been drawn once, across lessons, and all are back.
inline constexpr std::string_view kNewRound = "新一轮开始了";
// What the prompt says for a moment after a list was dropped.
inline constexpr std::string_view kListRead = "已读入 {count} 个名字";
inline constexpr std::string_view kListReadStart = "已读入 ";
// What screen readers are told when the time is up, as the box says it.
inline constexpr std::string_view kTimeUpText = "时间到！";
// What screen readers hear on the fields as they change colour.
inline constexpr std::string_view kWarningDescription = "快到时间了";
inline constexpr std::string_view kOvertimeDescription = "已超时";

// What the prompt says, once, when the records cannot be used as they should.
inline constexpr std::string_view kStoreDamagedNotice = "记录已损坏，重新开始";
inline constexpr std::string_view kStoreRefusedNotice = "无法保存记录";
inline constexpr std::string_view kStoreUnreadableNotice = "记录暂时读不到";

// The window's menu, in its order.
inline constexpr std::string_view kFullScreenMenuText = "全屏显示";
inline constexpr std::string_view kFullScreenKey = "F11";
// A screen in 全屏显示's submenu, where there are several, by the system's name.
inline constexpr std::string_view kScreenOptionText = "{name}（{width}×{height}）";
// A screen the system gives no name (a browser may not), by its place in the list, from 1.
inline constexpr std::string_view kNumberedScreenName = "屏幕 {number}";
inline constexpr std::string_view kPresetMenuText = "预设时间";
inline constexpr std::string_view kAddMinuteMenuText = "加一分钟";
inline constexpr std::string_view kWarningMenuText = "结束前提醒";
inline constexpr std::string_view kWarningOffText = "关";
inline constexpr std::string_view kOvertimeMenuText = "超时后正计时";
inline constexpr std::string_view kAlarmSoundMenuText = "提示音";
inline constexpr std::string_view kProgressRingMenuText = "进度圆环";
inline constexpr std::string_view kClassesMenuText = "班级";
inline constexpr std::string_view kFairMenuText = "跨课不重复";
inline constexpr std::string_view kNewRoundMenuText = "开始新一轮…";
inline constexpr std::string_view kHistoryMenuText = "抽签记录…";
inline constexpr std::string_view kAwayMenuText = "今日缺席…";
inline constexpr std::string_view kDrawCountMenuText = "一次抽几人";
inline constexpr std::string_view kWholeClassText = "全班顺序";
inline constexpr std::string_view kGroupsMenuText = "随机分组…";
// The item that has each drawn name read aloud, and what it says where the system has no Chinese voice.
inline constexpr std::string_view kReadAloudMenuText = "朗读抽中的名字";
inline constexpr std::string_view kNoVoiceMenuText = "朗读抽中的名字（没有中文语音）";
inline constexpr std::string_view kSmallWindowMenuText = "小窗口";
inline constexpr std::string_view kSmallWindowKey = "F10";
inline constexpr std::string_view kGlobalKeysMenuText = "全局快捷键";
// Where the system offers no keys that work over another program.
inline constexpr std::string_view kNoGlobalKeysMenuText = "全局快捷键（此处不可用）";
// Said once for the keys another program already holds.
inline constexpr std::string_view kKeysTakenText = "这些全局快捷键已被其他程序占用，未启用：{keys}";

// The small window's title, never shown on it, but named to screen readers and window lists.
inline constexpr std::string_view kSmallWindowTitle = "Ostrevane 小窗口";

// The history window.
inline constexpr std::string_view kHistoryTitle = "抽签记录";
inline constexpr std::string_view kHistoryNameHeading = "姓名";
inline constexpr std::string_view kHistoryCountHeading = "次数";
inline constexpr std::string_view kHistoryLastHeading = "最近一次";
inline constexpr std::string_view kHistoryTimeHeading = "时间";
inline constexpr std::string_view kHistoryExport = "导出…";
inline constexpr std::string_view kHistoryClear = "清空";
inline constexpr std::string_view kHistoryClose = "关闭";

// 今日缺席…: the window's title after the class's name, and its note.
inline constexpr std::string_view kAwayTitle = "今日缺席";
inline constexpr std::string_view kAwayNote = "勾选今天缺席的学生：不会被抽到，也不会被分组。明天自动清除。";
inline constexpr std::string_view kAwayCountNote = "今天缺席 {count} 人。明天自动清除。";

// The windows that show names large: a draw of several, and the groups.
inline constexpr std::string_view kResultsTitle = "抽签结果";
inline constexpr std::string_view kResultsSummary = "抽出 {count} 人";
inline constexpr std::string_view kOrderSummary = "全班顺序，共 {count} 人";
// What the prompt says when fewer names are left than were asked for.
inline constexpr std::string_view kFewerLeft = "只剩 {count} 人没抽过，抽出了 {count} 人";
inline constexpr std::string_view kGroupsTitle = "随机分组";
inline constexpr std::string_view kGroupsSummary = "{count} 人，分成 {groups} 组";
inline constexpr std::string_view kGroupsNobody = "没有可以分组的学生";
inline constexpr std::string_view kGroupHeading = "第{number}组";
inline constexpr std::string_view kGroupBySizeText = "每组人数";
inline constexpr std::string_view kGroupByCountText = "组数";
inline constexpr std::string_view kCopyButton = "复制";
inline constexpr std::string_view kExportButton = "导出…";
inline constexpr std::string_view kRegroupButton = "重新分组";
inline constexpr std::string_view kCloseButton = "关闭";
// Where the system refused the clipboard (a browser may): said in the names window, so a 复制 never fails
// unseen.
inline constexpr std::string_view kCopyRefused = "没能复制到剪贴板：请选中名单后按 Ctrl+C。";
// Where another program kept the clipboard for seconds (Windows): said in a box.
inline constexpr std::string_view kClipboardBusy
    = "没能复制到剪贴板：另一个程序正占用着它。请稍后再按“复制”。";
inline constexpr std::string_view kOrderHeading = "序号";
inline constexpr std::string_view kGroupColumnHeading = "组";
inline constexpr std::string_view kNamesExportFailed
    = "无法保存名单。\n位置：{path}\n\n"
      "请换一个文件夹或文件名再试（文件是否正被 Excel 打开？）。";

// The boxes' buttons.
inline constexpr std::string_view kOkAnswer = "确定";
inline constexpr std::string_view kChooseListAnswer = "选择名单…";
inline constexpr std::string_view kQuitAnswer = "退出";
inline constexpr std::string_view kClearAnswer = "清空";
inline constexpr std::string_view kCancelAnswer = "取消";
inline constexpr std::string_view kNewRoundAnswer = "开始新一轮";

// The file chooser for another class list.
inline constexpr std::string_view kChooseListTitle = "选择班级名单";

// The credits box, before the designer's name and the date.
inline constexpr std::string_view kCreditsText = "程序设计 ";
inline constexpr std::string_view kNewRoundQuestion
    = "让“{class}”的每个名字都重新可以抽到吗？跨课不重复会从头开始，之前抽过的名字也会再抽到。";
inline constexpr std::string_view kClearHistoryQuestion = "清空“{class}”的全部抽签记录吗？清空后不能恢复。";
inline constexpr std::string_view kExportFailed = "无法保存抽签记录。\n位置：{path}\n\n"
                                                  "请换一个文件夹或文件名再试（文件是否正被 Excel 打开？）。";

// The boxes of a class list that cannot be used. {choose} is how to get past it, from where the list
// was given.
inline constexpr std::string_view kChooseAnotherAtStart = "，或者点“选择名单…”换一份名单";
inline constexpr std::string_view kDropAnother = "，或者把另一份名单拖到窗口上";
inline constexpr std::string_view kListRemedy
    = "请把班级名单\"{name}\"（每行一个名字，也可以是 Excel 工作簿 student.xlsx 或 "
      "student.csv）放在程序的启动文件夹中{choose}。";
inline constexpr std::string_view kListMissing = "找不到班级名单文件。\n查找的位置：{path}\n\n";
inline constexpr std::string_view kListIsFolder = "班级名单不是文件，而是一个文件夹。\n位置：{path}\n\n";
inline constexpr std::string_view kListNotRegular = "班级名单不是普通的文本文件。\n位置：{path}"
                                                    "\n\n请换成一个普通的文本文件（每行一个名字）{choose}。";
inline constexpr std::string_view kListTooLarge
    = "班级名单文件太大（{size} 字节），不像是一份班级名单。\n位置：{path}\n\n"
      "班级名单最大 {cap} 字节（每行一个名字，最多 1001 行），请换成正确的文件{choose}。";
inline constexpr std::string_view kListUnreadable
    = "班级名单文件存在，但无法读取。\n位置：{path}"
      "\n\n请检查这个文件的读取权限（或它是否被其他程序锁定）{choose}。";
inline constexpr std::string_view kListTooManyNames
    = "班级名单超过 {limit} 行（{limit} 个名字），无法读取。\n位置：{path}\n\n请把名单减少到 {limit} "
      "个名字以内（每行一个名字）{choose}。";
inline constexpr std::string_view kListNoNameColumn
    = "班级名单里找不到名字：每一列都只有数字。\n位置：{path}\n\n"
      "请在姓名那一列的第一行写上“姓名”{choose}。";
inline constexpr std::string_view kListUnclearNameColumn
    = "班级名单里看不出哪一列是学生的名字：可能有几列都像名字，也可能没有一列像名字。\n位置：{path}\n\n"
      "请在学生姓名那一列的第一行写上“姓名”{choose}。";
inline constexpr std::string_view kListBrokenWorkbook
    = "这个 Excel 工作簿已损坏、加了密码或版本太旧，无法读取。\n位置：{path}\n\n"
      "请在 Excel 或 WPS 中打开它，另存为新的 .xlsx 或 .csv 文件{choose}。";
inline constexpr std::string_view kListWorkbookTooLarge
    = "这个表格文件（或它解开后）太大，不像是一份班级名单。\n位置：{path}\n\n"
      "请只把名单另存为一个新的 .xlsx 或 .csv 文件{choose}。";
inline constexpr std::string_view kListNoSuchSheet
    = "这个工作簿里已经没有名为“{sheet}”的工作表：它可能改了名、被隐藏或删除了。\n位置：{path}\n\n"
      "请在 Excel 或 WPS 中打开它，查看各个工作表的名字{choose}。";
inline constexpr std::string_view kListNotAClassList
    = "这个文件不是班级名单，读不出名字：它不是 Excel 工作簿或文本，可能是图片、Word 或 PDF 文档。\n"
      "位置：{path}\n\n请在 Excel 或 WPS 中打开名单，另存为 .xlsx 或 .csv 文件{choose}。";

} // namespace window
