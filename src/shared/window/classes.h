#pragma once

#include "classlist/class_list_file.h"
#include "window/captions.h"
#include "window/class_records.h"
#include "window/drawing.h"
#include "window/today_class.h"
#include "window/host.h"
#include "window/menu.h"

#include <optional>
#include <string>
#include <vector>

namespace window {

// Where a class list comes from: its errors say how to get past them.
enum class ListUse {
    Start,
    Dropped,
};

// The class lists: finding the one to start with, reading a list (dropped, chosen, or a class of the
// menu) into the draw's roster, and the boxes that say why a list cannot be used and what to do.
class Classes
{
public:
    // depends on: the host (files, boxes, the chooser), the captions (what a list gave), the draw (its
    // roster), the records (the class in use, the classes remembered).
    Classes(Host &host, Captions &captions, Drawing &draw, ClassRecords &records, TodayClass &today);

    // The list to start with: LIST from the command line (a file, or a folder's own list), else the one in
    // the start folder, else the class of the last lesson while its list is still there.
    [[nodiscard]] std::pair<std::string, std::string> startPlace(const std::optional<std::string> &list);
    // Before the window shows: true when the list is now the roster; else its box is open, which offers
    // another list or the end. A box still open from before gives way first.
    bool openFirst(const std::string &path, const std::string &sheet = {});
    // Once the window shows: the list replaces the class in use, or a box says why not and it stays.
    void switchTo(const std::string &path, const std::string &sheet);
    // The box of a list that cannot be used at the start has closed.
    void loadErrorClosed(Answer answer);

    // 班级: the classes remembered, then the other worksheets of the workbook in use.
    void addMenuItems(std::vector<MenuItem> &items) const;
    // An item of 班级 was chosen.
    void classChosen(int index);

private:
    // True when the list is now the roster; else its error box is open.
    bool load(const std::string &path, const std::string &sheet);
    // The roster in a list file, or why it cannot be read.
    [[nodiscard]] std::optional<std::string> read(
        const std::string &path, const std::string &sheet, ListUse use, lots::Roster &roster);
    // The list just read is the class in use.
    void use(const std::string &key);
    [[nodiscard]] std::string classListPath(const std::optional<std::string> &list);
    [[nodiscard]] std::vector<std::string> offered() const;

    Host &m_host;
    Captions &m_captions;
    Drawing &m_draw;
    ClassRecords &m_records;
    TodayClass &m_today;
    // The class read last (see ClassKey), and the visible worksheets of its workbook when it has several.
    std::string m_readPath;
    std::vector<std::string> m_readSheets;
    // The worksheets of the class in use's workbook, when it has several.
    std::vector<std::string> m_sheets;
    // The folder where the file chooser opens: that of the list that failed last.
    std::string m_listFolder;
    // The box of a list that cannot be used at the start is open.
    bool m_loadErrorOpen = false;
};

// The box's text for a list file that cannot be read, or for one whose contents cannot be used; empty
// when it can.
[[nodiscard]] std::string ListFileError(const ClassListFile &file, ListUse use);
[[nodiscard]] std::string ListContentError(
    classlist::ListStatus status, ListUse use, const std::string &path, const std::string &sheet);

} // namespace window
