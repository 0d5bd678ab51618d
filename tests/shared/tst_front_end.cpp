/*
 * Tests three small decisions of the window: whether held modifiers turn a key into another
 * shortcut, which of several dropped things is taken as the list, and whether the controls have to
 * be placed again. The functions under test get all they need as arguments and return a value, so
 * no window is opened. The rows carry the program's own types from the _data functions to the
 * tests.
 */
#include "window/front_end.h"

#include <QTest>

#include <optional>
#include <vector>

using window::DroppedKind;
using window::KeyModifiers;
using window::Placement;

// The rows hold these types as they are, which QTest can do only for types known to Qt's meta-type
// system. The macro has to stand outside any namespace and before the first use in a column.
Q_DECLARE_METATYPE(KeyModifiers)
Q_DECLARE_METATYPE(std::vector<DroppedKind>)
Q_DECLARE_METATYPE(std::optional<std::size_t>)
Q_DECLARE_METATYPE(Placement)

class TestFrontEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modifiersMakeAnotherShortcut_data()
    {
        QTest::addColumn<KeyModifiers>("held");
        QTest::addColumn<bool>("another");
        // "+" is typed with Shift on many keyboards: for a key known by its character, Shift is no other
        // shortcut.
        QTest::addColumn<bool>("anotherForACharacter");
        QTest::newRow("the key alone") << KeyModifiers {} << false << false;
        // Shift alone is the one row where the two answers differ. With Ctrl held as well, Ctrl
        // decides and both are true.
        QTest::newRow("Shift") << KeyModifiers {.shift = true} << true << false;
        QTest::newRow("Ctrl") << KeyModifiers {.control = true} << true << true;
        QTest::newRow("Alt") << KeyModifiers {.alt = true} << true << true;
        QTest::newRow("Windows or Command") << KeyModifiers {.meta = true} << true << true;
        QTest::newRow("Ctrl and Shift") << KeyModifiers {.shift = true, .control = true} << true << true;
    }
    void modifiersMakeAnotherShortcut()
    {
        QFETCH(KeyModifiers, held);
        QFETCH(bool, another);
        QFETCH(bool, anotherForACharacter);
        QCOMPARE(window::MakesAnotherShortcut(held), another);
        QCOMPARE(window::MakesAnotherCharacterShortcut(held), anotherForACharacter);
    }

    void oneOfSeveralDroppedIsTheList_data()
    {
        QTest::addColumn<std::vector<DroppedKind>>("dropped");
        QTest::addColumn<std::optional<std::size_t>>("list");
        const std::optional<std::size_t> none;
        QTest::newRow("nothing") << std::vector<DroppedKind> {} << none;
        // An index of 0 is a found item and differs from the empty optional used for none.
        QTest::newRow("one file") << std::vector {DroppedKind::File} << std::optional<std::size_t> {0};
        QTest::newRow("of two files, the first")
            << std::vector {DroppedKind::File, DroppedKind::File} << std::optional<std::size_t> {0};
        QTest::newRow("a file after a folder")
            << std::vector {DroppedKind::Folder, DroppedKind::File} << std::optional<std::size_t> {1};
        QTest::newRow("a file after a link")
            << std::vector {DroppedKind::NotLocal, DroppedKind::File} << std::optional<std::size_t> {1};
        // A folder is taken when no file was dropped. The index counts the link before it, so it
        // is 1 and not 0.
        QTest::newRow("a folder alone, for its box")
            << std::vector {DroppedKind::NotLocal, DroppedKind::Folder} << std::optional<std::size_t> {1};
        QTest::newRow("links only") << std::vector {DroppedKind::NotLocal, DroppedKind::NotLocal} << none;
    }
    void oneOfSeveralDroppedIsTheList()
    {
        QFETCH(std::vector<DroppedKind>, dropped);
        QFETCH(std::optional<std::size_t>, list);
        QCOMPARE(window::ListAmongDropped(dropped), list);
    }

    void theControlsArePlacedAgainOnlyWhenThePlacementChanges_data()
    {
        QTest::addColumn<Placement>("before");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("changed");
        const Placement full = window::FullScreenPlacement(1920, 1080);
        // Outside full screen the size has no effect: 800 by 600 gives the same placement as the
        // default one, so resizing moves nothing.
        QTest::newRow("a window resized stays as designed") << Placement {} << false << 800 << 600 << false;
        QTest::newRow("full screen begins") << Placement {} << true << 1920 << 1080 << true;
        QTest::newRow("full screen on the same screen") << full << true << 1920 << 1080 << false;
        QTest::newRow("full screen on a wider screen, same height") << full << true << 2560 << 1080 << true;
        QTest::newRow("a screen one pixel narrower moves the centre") << full << true << 1919 << 1080 << true;
        // The size is still that of the screen, but with full screen off the default placement is
        // wanted again, and that differs from the one in force.
        QTest::newRow("full screen ends") << full << false << 1920 << 1080 << true;
    }
    void theControlsArePlacedAgainOnlyWhenThePlacementChanges()
    {
        QFETCH(Placement, before);
        QFETCH(bool, fullScreen);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, changed);
        // PlacementFor works out the placement wanted now, and PlacementChanged compares it with
        // the one in force.
        QCOMPARE(window::PlacementChanged(before, window::PlacementFor(fullScreen, width, height)), changed);
    }
};

QTEST_APPLESS_MAIN(TestFrontEnd)
#include "tst_front_end.moc"
