// Controls: values, attributes, lists, bounded reads, silence of changes made by code,
// controls made at run time and the kits' extension points.
#include "ui_fixture.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <tuple>

namespace {

using Controls = UiTest;

// Ids of the controls on the KINDS panel; they must equal those the loaded panel gives its
// controls. READOUT is the highest, and ControlsMadeAndDiscardedAtRunTime counts on that when it
// expects new ids above it.
enum KindsControl {
    OK = 2,
    CHECK = 3,
    SWITCH = 4,
    PORT = 5,
    LEVEL = 6,
    COLOUR = 7,
    RING = 8,
    LIST = 9,
    NAME = 10,
    NOTES = 11,
    MESSAGE = 12,
    BOX = 13,
    PROGRESS = 14,
    READOUT = 15
};

TEST_F(Controls, ChangesMadeByCodeRaiseNoEvents) {
    const int panel = Load(KINDS);
    DisplayPanel(panel);
    PumpEvents();
    SetCtrlVal(panel, CHECK, 0);
    SetCtrlVal(panel, SWITCH, 1);
    SetCtrlVal(panel, PORT, 3);
    SetCtrlVal(panel, LEVEL, -2.25);
    SetCtrlVal(panel, COLOUR, 0x00FF00);
    SetCtrlVal(panel, RING, 2);
    SetCtrlIndex(panel, RING, 0);
    // The new item takes index 0 and pushes the others down. The selection then moves by index and
    // back by value, two ways of changing it that must both stay silent.
    InsertListItem(panel, LIST, 0, "First", 9);
    SetCtrlIndex(panel, LIST, 1);
    SetCtrlVal(panel, LIST, 9);
    // Removes the item just selected, so the selection has to change without being asked to, and
    // still without an event.
    DeleteListItem(panel, LIST, 0, 1);
    ClearListCtrl(panel, LIST);
    SetCtrlVal(panel, NAME, "changed");
    SetCtrlVal(panel, NOTES, "two\nlines");
    SetCtrlVal(panel, MESSAGE, "Done");
    SetCtrlAttribute(panel, PORT, ATTR_MIN_VALUE, 4); // pushes the value up
    SetCtrlAttribute(panel, LEVEL, ATTR_PRECISION, 1);
    SetActiveCtrl(panel, NAME);
    SetActiveCtrl(panel, LIST);
    PumpEvents();
    // The log was not cleared after DisplayPanel, so this also covers the showing of the panel.
    EXPECT_TRUE(EventLog().empty()) << EventLog().size() << " events";

    // The same controls do speak when a person uses them.
    UserClick(ControlWidget(panel, CHECK));
    // Only the check box's events are compared, because LIST had the focus until the click and may
    // log its loss.
    std::vector<int> checkEvents;
    for (const LoggedEvent& event : Logged(LoggedEvent::Control))
        if (event.control == CHECK) checkEvents.push_back(event.event);
    EXPECT_EQ(checkEvents, (std::vector<int>{EVENT_GOT_FOCUS, EVENT_VAL_CHANGED, EVENT_COMMIT}))
        << Describe(EventLog());
    // The value was set to 0 at the start of the test, so the click must have turned it to 1.
    int checked = 0;
    GetCtrlVal(panel, CHECK, &checked);
    EXPECT_EQ(checked, 1);
}

TEST_F(Controls, IndicatorsTakeNoInput) {
    const int panel = Load(KINDS);
    DisplayPanel(panel);
    PumpEvents();
    UserClick(ControlWidget(panel, READOUT));
    // Delivering an event to an indicator returns 0 like a normal delivery, so the empty log is
    // what proves that no callback ran.
    EXPECT_EQ(DeliverControlEvent(panel, READOUT, EVENT_COMMIT, 0, 0), 0);
    EXPECT_TRUE(Logged(LoggedEvent::Control).empty()) << Describe(EventLog());
}

TEST_F(Controls, ValuesReadBackAsTheyWereSet) {
    const int panel = Load(KINDS);
    // Values outside a range stop at its nearest end: PORT runs from 1 to 4, so 9 gives 4 and -3
    // gives 1, while LEVEL stops at 10 and PROGRESS at 100. A whole-number control rounds, 2.6 to
    // 3, and a check box turns 5 into 1.
    struct Case {
        int control;
        double set;
        double expected;
    } cases[] = {
        {CHECK, 0, 0},        {CHECK, 5, 1},
        {SWITCH, 1, 1},       {PORT, 2, 2},
        {PORT, 9, 4},         {PORT, -3, 1},
        {PORT, 2.6, 3},       {LEVEL, 1.125, 1.125},
        {LEVEL, 11, 10},      {COLOUR, 0x123456, 0x123456},
        {RING, 2, 2},         {RING, 0, 0},
        {LIST, 1, 1},         {PROGRESS, 55, 55},
        {PROGRESS, 150, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_EQ(SetCtrlVal(panel, c.control, c.set), 0);
        double value = -1;
        ASSERT_EQ(GetCtrlVal(panel, c.control, &value), 0);
        EXPECT_DOUBLE_EQ(value, c.expected);
    }
    int whole = 0;
    // A decimal value read into an int is rounded, not cut off: 2.5 gives 3.
    SetCtrlVal(panel, LEVEL, 2.5);
    GetCtrlVal(panel, LEVEL, &whole);
    EXPECT_EQ(whole, 3);

    // A value the list does not hold is refused and the selection stays.
    EXPECT_EQ(SetCtrlVal(panel, RING, 42), UIE_INVALID_VALUE);
    // The last ring case of the table left 0 selected, and the refused 42 must not have disturbed
    // it.
    GetCtrlVal(panel, RING, &whole);
    EXPECT_EQ(whole, 0);
    // Values beyond an int are held to it, and NaN is refused.
    SetCtrlVal(panel, LEVEL, 5.0);
    EXPECT_EQ(SetCtrlVal(panel, LEVEL, std::nan("")), UIE_INVALID_VALUE);
    // The maximum is raised first; with the old one LEVEL would hold 1e200 down to 10 and the int
    // would never be exceeded.
    SetCtrlAttribute(panel, LEVEL, ATTR_MAX_VALUE, 1e300);
    SetCtrlVal(panel, LEVEL, 1e200);
    EXPECT_EQ(GetCtrlVal(panel, LEVEL, &whole), 0);
    EXPECT_EQ(whole, INT_MAX);
    // No int can equal 1e100, so it matches no item and is refused just as 42 was.
    EXPECT_EQ(SetCtrlVal(panel, RING, 1e100), UIE_INVALID_VALUE);
    // Text and numbers do not mix.
    EXPECT_EQ(SetCtrlVal(panel, NAME, 5), UIE_INVALID_VALUE);
    // Text is refused for a number even when it reads as one.
    EXPECT_EQ(SetCtrlVal(panel, PORT, "5"), UIE_INVALID_VALUE);
    EXPECT_EQ(GetCtrlVal(panel, NAME, &whole), UIE_INVALID_VALUE);
    // Two different refusals: NAME has a value but of another type, whereas a command button has
    // no value to read.
    EXPECT_EQ(GetCtrlVal(panel, OK, &whole), UIE_NOT_SUPPORTED);
    char text[32];
    EXPECT_EQ(GetCtrlVal(panel, NAME, text), 0);
    EXPECT_STREQ(text, "KAVLOR");
    EXPECT_EQ(GetCtrlVal(panel, MESSAGE, text), 0);
    EXPECT_STREQ(text, "Ready");
    SetCtrlVal(panel, NOTES, std::string("a\nb"));
    GetCtrlVal(panel, NOTES, text);
    EXPECT_STREQ(text, "a\nb");
}

TEST_F(Controls, TextReadsAreBoundedAndNeverSplitACharacter) {
    const int panel = Load(KINDS);
    // `room` counts the closing NUL, so 5 leaves 4 bytes of text. N° takes 3 bytes: room 4 holds
    // it whole, while room 3 would cut the degree sign in two and gives N alone. Three é in room 4
    // leave 3 bytes, enough for one é and half of the next, so one is returned.
    struct Case {
        const char* stored;
        std::size_t room;
        const char* expected;
    } cases[] = {
        {"abcdefgh", 5, "abcd"},
        {"abc", 4, "abc"},
        {"", 1, ""},
        {"N\xC2\xB0 12", 4, "N\xC2\xB0"},
        {"N\xC2\xB0 12", 3, "N"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 4, "\xC3\xA9"},
        {"\xE2\x82\xAC", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SetCtrlVal(panel, MESSAGE, c.stored);
        char buffer[16];
        // The filler shows whether the read touched the byte just after its room; each room in the
        // table is well below the 16 bytes of buffer.
        std::memset(buffer, 'Z', sizeof buffer);
        ASSERT_EQ(GetCtrlValText(panel, MESSAGE, buffer, c.room), 0);
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(buffer[c.room], 'Z') << "nothing written past the room given";
    }
    // Here no size is passed: the bound is that of the array, so 4 bytes hold 3 characters and the
    // NUL.
    char small[4];
    SetCtrlAttribute(panel, PORT, ATTR_LABEL_TEXT, "A long label");
    EXPECT_EQ(GetCtrlAttribute(panel, PORT, ATTR_LABEL_TEXT, small), 0);
    EXPECT_STREQ(small, "A l");
    EXPECT_EQ(GetLabelFromIndex(panel, RING, 1, small), 0);
    EXPECT_STREQ(small, "1 s");
    SetPanelAttribute(panel, ATTR_TITLE, "Every kind of control");
    EXPECT_EQ(GetPanelAttribute(panel, ATTR_TITLE, small), 0);
    EXPECT_STREQ(small, "Eve");
}

TEST_F(Controls, LabelsMarkTheirAccessKeyAndAreNeverReadAsMarkup) {
    const int panel = Load(KINDS);
    SetCtrlAttribute(panel, LEVEL, ATTR_LABEL_TEXT, "<b>Level</b> in __V & A");
    QLabel* label = nullptr;
    // The label is a separate widget without an id of its own. It is found by its buddy, the
    // control to which Qt gives the focus when the label's access key is pressed.
    for (QLabel* candidate : PanelWidget(panel)->findChildren<QLabel*>())
        if (candidate->buddy() == ControlWidget(panel, LEVEL)) label = candidate;
    ASSERT_NE(label, nullptr) << "the label leads to its control";
    // The double underscore becomes Qt's & before the V, and the typed & is doubled so that Qt
    // shows it instead of taking it for another access key. Reading the attribute below gives back
    // the text as it was set, not this converted form.
    EXPECT_EQ(label->text(), "<b>Level</b> in &V && A");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    char text[32];
    GetCtrlAttribute(panel, LEVEL, ATTR_LABEL_TEXT, text);
    EXPECT_STREQ(text, "<b>Level</b> in __V & A");
}

// The parameter is a control id, RING or LIST, so each TEST_P of this suite holds both kinds to
// the same behaviour.
class ListKinds : public Controls, public ::testing::WithParamInterface<int> {};

TEST_P(ListKinds, InsertReplaceDeleteClearIndexAndLabels) {
    const int panel = Load(KINDS);
    const int list = GetParam();
    ClearListCtrl(panel, list);
    // The starting values differ from the results expected of an empty list, count 0 and index -1,
    // so a read that writes nothing is noticed.
    int count = -1, index = 5, value = -1;
    GetNumListItems(panel, list, &count);
    GetCtrlIndex(panel, list, &index);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(index, -1);
    // With no item selected there is no value, and the read fails instead of giving a default.
    EXPECT_EQ(GetCtrlVal(panel, list, &value), UIE_INDEX_OUT_OF_RANGE);

    ASSERT_EQ(InsertListItem(panel, list, VAL_APPEND, "b", 20), 0);
    ASSERT_EQ(InsertListItem(panel, list, 0, "a", 10), 0);
    ASSERT_EQ(InsertListItem(panel, list, 2, "d", 40), 0); // index == count appends
    // Inserting before the last item moves d from index 2 to 3, which gives the order a, b, c, d
    // checked below.
    ASSERT_EQ(InsertListItem(panel, list, 2, "c", 30), 0);
    EXPECT_EQ(InsertListItem(panel, list, 9, "x", 0), UIE_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(InsertListItem(panel, list, -2, "x", 0), UIE_INDEX_OUT_OF_RANGE);
    // Writes the list as one string such as "a10 b20 ", so that a single comparison covers order,
    // labels and values. It also overwrites count and value of the surrounding test.
    auto labels = [&] {
        std::string all;
        GetNumListItems(panel, list, &count);
        for (int at = 0; at < count; ++at) {
            char label[8];
            GetLabelFromIndex(panel, list, at, label);
            GetValueFromIndex(panel, list, at, &value);
            all += std::string(label) + std::to_string(value) + " ";
        }
        return all;
    };
    EXPECT_EQ(labels(), "a10 b20 c30 d40 ");

    ASSERT_EQ(ReplaceListItem(panel, list, 1, "B", 21), 0);
    EXPECT_EQ(ReplaceListItem(panel, list, 4, "x", 0), UIE_INDEX_OUT_OF_RANGE);
    ASSERT_EQ(SetCtrlIndex(panel, list, 3), 0);
    GetCtrlVal(panel, list, &value);
    EXPECT_EQ(value, 40);
    EXPECT_EQ(SetCtrlIndex(panel, list, 4), UIE_INDEX_OUT_OF_RANGE);
    // The search goes by value: 30 belongs to c, at index 2, although 40 is selected at that
    // moment.
    ASSERT_EQ(GetIndexFromValue(panel, list, &index, 30), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(GetIndexFromValue(panel, list, &index, 99), UIE_INVALID_VALUE);
    // A failed search resets the index, so the 2 found before cannot be mistaken for a result.
    EXPECT_EQ(index, -1);

    ASSERT_EQ(DeleteListItem(panel, list, 1, 1), 0);
    EXPECT_EQ(labels(), "a10 c30 d40 ");
    // The selected item d is among those removed here, which is why the selection has to fall back
    // to a, at index 0.
    ASSERT_EQ(DeleteListItem(panel, list, 1, -1), 0); // every item from 1 on
    EXPECT_EQ(labels(), "a10 ");
    // Index 1 now equals the count: that is a valid place to insert, but there is nothing there to
    // delete.
    EXPECT_EQ(DeleteListItem(panel, list, 1, 1), UIE_INDEX_OUT_OF_RANGE);
    GetCtrlIndex(panel, list, &index);
    EXPECT_EQ(index, 0) << "a list with items keeps a selection";
    ASSERT_EQ(ClearListCtrl(panel, list), 0);
    GetNumListItems(panel, list, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(InsertListItem(panel, OK, -1, "x", 0), UIE_NOT_SUPPORTED);
}

// Appending many labels in one step leaves the list as appending them one by one does: the
// same labels, values and selection, whether the list was empty or held a selected item.
TEST_P(ListKinds, AppendingInOneStepIsAppendingOneByOne) {
    const int panel = Load(KINDS);
    const int list = GetParam();
    // Puts the labels, their values and the selected index into one string, so that two ways of
    // filling a list can be compared at once.
    const auto state = [&] {
        std::string all;
        int count = 0, index = -2, value = 0;
        GetNumListItems(panel, list, &count);
        for (int at = 0; at < count; ++at) {
            std::string label;
            GetLabelFromIndex(panel, list, at, label);
            GetValueFromIndex(panel, list, at, &value);
            all += label + "=" + std::to_string(value) + " ";
        }
        GetCtrlIndex(panel, list, &index);
        return all + "selected " + std::to_string(index);
    };
    using namespace std::string_literals;
    // The s suffix keeps the characters after the NUL, which a plain C string would lose. The
    // views in labels point into this string, so it has to live as long as they do.
    const std::string withNul = "ab\0cd"s;
    const std::vector<std::string_view> labels = {"x", "°é", "", withNul};
    struct Case {
        std::vector<const char*> before;
        int selected; // -1: left as inserting made it
    };
    // Appending has to give the same selection in three situations: an empty list, the first of
    // two items selected, and the second of two selected.
    for (const Case& c : {Case{{}, -1}, Case{{"p", "q"}, 0}, Case{{"p", "q"}, 1}}) {
        std::string oneByOne;
        // The order matters: the first pass, one by one, records the state that the second pass,
        // in one step, is compared with.
        for (bool together : {false, true}) {
            ClearListCtrl(panel, list);
            for (const char* label : c.before)
                InsertListItem(panel, list, VAL_APPEND, label, 1);
            if (c.selected >= 0) SetCtrlIndex(panel, list, c.selected);
            if (together) {
                // The 7 is the value of the first label; the following ones get 8, 9 and 10, as
                // the loop below gives them.
                ASSERT_EQ(AppendListItems(panel, list, labels, 7), 0);
                EXPECT_EQ(state(), oneByOne);
            } else {
                // Passing c_str() ends a label at its first NUL, so "ab\0cd" is inserted as ab.
                // Appending in one step must cut it at the same place.
                for (std::size_t k = 0; k < labels.size(); ++k)
                    InsertListItem(panel, list, VAL_APPEND, std::string(labels[k]).c_str(),
                                   7 + static_cast<int>(k));
                oneByOne = state();
            }
        }
    }
    EXPECT_NE(state().find("x=7 °é=8 =9 ab=10 "), std::string::npos) << state();
    EXPECT_EQ(AppendListItems(panel, OK, labels, 0), UIE_NOT_SUPPORTED);

    // Labels that the caller knows are ASCII without a NUL make the same items.
    const std::vector<std::string_view> ascii = {"x", "", "    1 12-17-2026 00:00:01  -2.25",
                                                 "~\t}"};
    std::string asUtf8;
    // Without the promise of plain ASCII first, to record the reference, then with it. The state
    // left by the second pass is compared after the loop.
    for (bool known : {false, true}) {
        ClearListCtrl(panel, list);
        ASSERT_EQ(AppendListItems(panel, list, ascii, 3, known), 0);
        if (!known) asUtf8 = state();
    }
    EXPECT_EQ(state(), asUtf8);
    // The values count up from 3, the empty label included, and the first item put into an empty
    // list becomes the selected one.
    EXPECT_EQ(asUtf8, "x=3 =4     1 12-17-2026 00:00:01  -2.25=5 ~\t}=6 selected 0");
}

TEST_P(ListKinds, ManyLabelsReadInOneStepAreTheLabelsReadOneByOne) {
    const int panel = Load(KINDS);
    const int list = GetParam();
    ClearListCtrl(panel, list);
    // Two- three- and four-byte characters, and a byte that is no UTF-8 (kept as U+FFFD).
    for (const char* label : {"12  10:00:00  229.87 V", "N°", "€ 5", "\xF0\x9F\x94\x8C",
                              "a\xFF"
                              "b",
                              ""})
        InsertListItem(panel, list, VAL_APPEND, label, 0);
    std::string oneByOne;
    // Index 0 is left out on purpose on both sides, so that a read starting at the wrong item
    // would show. The separator follows each label, the last one too.
    for (int at = 1; at < 6; ++at) {
        std::string label;
        GetLabelFromIndex(panel, list, at, label);
        oneByOne += label + "\r\n";
    }
    // The text already in the string has to survive: labels are added to it, not written over it.
    std::string together = "kept ";
    ASSERT_EQ(AppendListLabels(panel, list, 1, 5, "\r\n", together), 0);
    EXPECT_EQ(together, "kept " + oneByOne);
    EXPECT_NE(together.find("\xEF\xBF\xBD"), std::string::npos) << "U+FFFD";

    std::string untouched;
    // The list has 6 items. Index 6 with a count of 0 is an empty range at the end and succeeds.
    // The ranges refused below start before 0, run past the end (2 and 5 more make 7), start
    // beyond the end even with nothing to read, or have a negative count.
    EXPECT_EQ(AppendListLabels(panel, list, 6, 0, "\n", untouched), 0);
    for (auto [index, count] : {std::pair{-1, 1}, {2, 5}, {7, 0}, {0, -1}})
        EXPECT_EQ(AppendListLabels(panel, list, index, count, "\n", untouched),
                  UIE_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(untouched, "");
}

INSTANTIATE_TEST_SUITE_P(RingAndListBox, ListKinds, ::testing::Values(RING, LIST));

// A list item as read back: whole, into a small buffer, and as its view shows it (UTF-8).
struct Item {
    // `whole` is read into a string, `bounded` into a 6-byte array that keeps at most 5 bytes of
    // text, and `shown` comes from the Qt widget itself.
    std::string whole, bounded, shown;
    bool operator==(const Item&) const = default;
};
// GoogleTest finds this function by the type of its argument, so it must stay in the namespace of
// Item. PrintToString escapes bytes that a terminal would not show, which keeps a failure on
// malformed UTF-8 readable.
void PrintTo(const Item& item, std::ostream* out) {
    *out << "{" << ::testing::PrintToString(item.whole) << ", "
         << ::testing::PrintToString(item.bounded) << ", " << ::testing::PrintToString(item.shown)
         << "}";
}

// A ring holds its labels as Qt texts, a list box as the UTF-8 bytes read back: for any bytes
// given (malformed UTF-8 made U+FFFD, a leading byte order mark dropped as Qt drops it), both
// read back and show the same, whether the items were inserted, appended, replaced or copied
// with their panel.
TEST_F(Controls, AListBoxReadsBackAndShowsWhatARingDoes) {
    const int main = Load(MAIN);
    const int panel = Load(KINDS, main);
    const std::vector<std::string_view> labels = {"N°",
                                                  "Température élevée",
                                                  "€ 5",
                                                  "\xF0\x9F\x94\x8C",
                                                  "",
                                                  "Ü",
                                                  "a\xFF"
                                                  "b",
                                                  "\xC0\xAF",     // overlong
                                                  "\xED\xA0\x80", // a surrogate
                                                  "\xE2\x82",     // cut short
                                                  "\xEF\xBB\xBF"  // a byte order mark first...
                                                  "x",
                                                  "\xEF\xBB\xBF\xEF\xBB\xBF" // ...two of them...
                                                  "y",
                                                  "z\xEF\xBB\xBF"}; // ...one inside
    // Reads a control in three ways for each item, then once for the whole list, so two controls
    // are equal only when all these reads agree.
    const auto read = [](int panel, int control) {
        std::vector<Item> items;
        int count = 0;
        GetNumListItems(panel, control, &count);
        QWidget* body = ControlWidget(panel, control);
        for (int at = 0; at < count; ++at) {
            Item item;
            char bounded[6];
            GetLabelFromIndex(panel, control, at, item.whole);
            GetLabelFromIndex(panel, control, at, bounded);
            item.bounded = bounded;
            QString shown;
            // What is shown is taken past the library's own reads: from the combo box for a ring,
            // from the model behind the view for a list box.
            if (auto* ring = qobject_cast<QComboBox*>(body))
                shown = ring->itemText(at);
            else
                shown = qobject_cast<QListView*>(body)->model()->index(at, 0).data().toString();
            item.shown = shown.toStdString();
            items.push_back(item);
        }
        std::string together;
        AppendListLabels(panel, control, 0, count, "|", together);
        // The joined labels go in as one extra entry, which is why the result is one longer than
        // the number of labels.
        items.push_back({together, "", ""});
        return items;
    };
    for (const char* way : {"inserted", "appended", "replaced"}) {
        SCOPED_TRACE(way);
        for (int list : {RING, LIST}) {
            ClearListCtrl(panel, list);
            // Comparing with a string_view compares the text; two char pointers would be compared
            // by address.
            if (way == std::string_view("appended")) {
                ASSERT_EQ(AppendListItems(panel, list, labels, 0), 0);
                continue;
            }
            // Each item goes in at index 0, so running from the last label to the first leaves
            // them in the order of the table, with the same values 0, 1, 2... as appending gives.
            for (int k = static_cast<int>(labels.size()) - 1; k >= 0; --k) {
                const std::string label(labels[static_cast<std::size_t>(k)]);
                const bool replaced = way == std::string_view("replaced");
                // For the replaced way an item is first made with "?", then given its real label,
                // so the label reaches the list through ReplaceListItem alone.
                ASSERT_EQ(InsertListItem(panel, list, 0, replaced ? "?" : label.c_str(), k), 0);
                if (replaced) {
                    ASSERT_EQ(ReplaceListItem(panel, list, 0, label.c_str(), k), 0);
                }
            }
        }
        const std::vector<Item> ring = read(panel, RING);
        EXPECT_EQ(read(panel, LIST), ring);
        ASSERT_EQ(ring.size(), labels.size() + 1);
        EXPECT_EQ(ring[0].whole, "N°");
        // The array leaves 5 bytes for text: Temp takes 4, and the é after it needs 2 more.
        EXPECT_EQ(ring[1].bounded, "Temp") << "a character is never cut in two";
        EXPECT_EQ(ring[6].whole, "a\xEF\xBF\xBD"
                                 "b");
        EXPECT_EQ(ring[10].whole, "x");
        // Of the two leading byte order marks just the first is dropped, both in the text read
        // back and in the text shown.
        EXPECT_EQ(ring[11].whole, "\xEF\xBB\xBFy");
        EXPECT_EQ(ring[11].shown, "\xEF\xBB\xBFy");
        EXPECT_EQ(ring[12].whole, "z\xEF\xBB\xBF");
    }
    const int copy = Keep(DuplicatePanel(main, panel, "", 0, 0));
    ASSERT_GT(copy, 0);
    // The copy's list box is compared with the source's ring, which has already been found equal
    // to the source's list box.
    EXPECT_EQ(read(copy, LIST), read(panel, RING));
}

// Items inserted, replaced and removed at random, far more bytes than a list box holds at once:
// the list box still reads back and shows each label as the ring given the same changes does.
TEST_F(Controls, AListBoxKeepsItsLabelsThroughManyChanges) {
    const int panel = Load(KINDS);
    // The fixed seed gives the same changes on each run, so a failing step can be reproduced.
    std::mt19937 random(17);
    // A number, an ending that has multi-byte characters about one time in three, and up to 199
    // more letters: the lengths vary widely, so a replacement rarely has the size of the label it
    // replaces.
    const auto label = [&] {
        std::string text = std::to_string(random()) + (random() % 3 == 0 ? " N° é" : " V");
        return text + std::string(random() % 200, 'x');
    };
    for (int list : {RING, LIST})
        ClearListCtrl(panel, list);
    for (int step = 0; step < 4000; ++step) {
        int count = 0;
        GetNumListItems(panel, LIST, &count);
        // Index, change and text are drawn once per step, before the loop over the two controls;
        // drawing them inside it would give the ring and the list box different changes.
        const int index = count > 0 ? static_cast<int>(random() % count) : 0;
        // Below 50 items a step always inserts. Above that, two draws in four insert one item, one
        // replaces, and one deletes 1 to 3 items, so on average half an item comes and half an
        // item goes at each step.
        const unsigned change = count < 50 ? 0 : random() % 4;
        const std::string text = label();
        for (int list : {RING, LIST}) {
            // A deletion may ask for more items than follow the random index, for example 3 from
            // the last one; it is still expected to succeed, and both lists must end up alike.
            if (change == 0 || change == 1)
                ASSERT_EQ(InsertListItem(panel, list, index, text.c_str(), step), 0);
            else if (change == 2)
                ASSERT_EQ(ReplaceListItem(panel, list, index, text.c_str(), step), 0);
            else
                ASSERT_EQ(DeleteListItem(panel, list, index, 1 + step % 3), 0);
        }
        // The full comparison takes place at steps 499, 999 and so on up to 3999, eight times in
        // all; step 3999 already meets the first condition.
        if (step % 500 == 499 || step == 3999) {
            SCOPED_TRACE(step);
            std::string ring, box;
            GetNumListItems(panel, LIST, &count);
            ASSERT_EQ(AppendListLabels(panel, RING, 0, count, "\n", ring), 0);
            ASSERT_EQ(AppendListLabels(panel, LIST, 0, count, "\n", box), 0);
            ASSERT_EQ(box, ring);
            // Besides the labels read back, the text each widget displays is compared item by
            // item.
            auto* view = qobject_cast<QListView*>(ControlWidget(panel, LIST));
            auto* combo = qobject_cast<QComboBox*>(ControlWidget(panel, RING));
            for (int at = 0; at < count; ++at)
                ASSERT_EQ(view->model()->index(at, 0).data().toString(), combo->itemText(at));
        }
    }
    // Emptied one by one, the list box starts again.
    int count = 0;
    // The count has to be read again because the last steps may have changed it; exactly that many
    // deletions at index 0 empty the list.
    GetNumListItems(panel, LIST, &count);
    while (count-- > 0)
        ASSERT_EQ(DeleteListItem(panel, LIST, 0, 1), 0);
    ASSERT_EQ(InsertListItem(panel, LIST, VAL_APPEND, "N° 1", 1), 0);
    std::string last;
    GetLabelFromIndex(panel, LIST, 0, last);
    EXPECT_EQ(last, "N° 1");
}

TEST_F(Controls, TheDataTableHoldsThirtyThousandLinesInAFixedPitchFont) {
    const int main = Load(MAIN);
    const int data = Load(DATA, main);
    char line[64];
    for (int n = 0; n < 30000; ++n) {
        // A line has 38 characters: 5 for the number, 10 and 8 for date and time, 9 for the value
        // and 6 spaces. The buffer of 64 holds it, and n below 30000 does not outgrow its 5
        // columns.
        std::snprintf(line, sizeof line, "%5d  17/12/2026  10:00:00  %9.3f", n, n * 0.5);
        ASSERT_EQ(InsertListItem(data, 2, VAL_APPEND, line, n), 0);
        // Selects each line as it is added. The value of a line equals its index, so index and
        // value must both end at 29999.
        ASSERT_EQ(SetCtrlIndex(data, 2, n), 0);
    }
    int count = 0, index = 0, value = 0;
    GetNumListItems(data, 2, &count);
    GetCtrlIndex(data, 2, &index);
    GetCtrlVal(data, 2, &value);
    EXPECT_EQ(count, 30000);
    EXPECT_EQ(index, 29999);
    EXPECT_EQ(value, 29999);
    GetLabelFromIndex(data, 2, 12345, line);
    EXPECT_STREQ(line, "12345  17/12/2026  10:00:00   6172.500");
    // Every character of a line and of the header takes one advance (measured: Qt does not
    // report every monospace font as fixed-pitch).
    const QFontMetrics metrics(ControlWidget(data, 2)->font());
    for (const QChar c : QString::fromUtf8("12345  17/12/2026  10:00:00   6172.500 N° CH1(µF) cos"))
        EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('0')))
            << QString(c).toStdString();
    // Thirty thousand insertions and as many selections made by code have raised nothing.
    EXPECT_TRUE(EventLog().empty());
    // The header is the list's label, in the list's font.
    SetCtrlAttribute(data, 2, ATTR_LABEL_TEXT, "N°    Date");
    GetCtrlAttribute(data, 2, ATTR_LABEL_TEXT, line);
    EXPECT_STREQ(line, "N°    Date");
    SetCtrlAttribute(data, 2, ATTR_TEXT_BGCOLOR, 0xFFFF00);
    int color = 0;
    GetCtrlAttribute(data, 2, ATTR_TEXT_BGCOLOR, &color);
    EXPECT_EQ(color, 0xFFFF00);
}

TEST_F(Controls, AttributesReadBack) {
    const int panel = Load(KINDS);
    struct Case {
        int control;
        int attribute;
        int value;
    } cases[] = {
        {PORT, ATTR_TOP, 130},
        {PORT, ATTR_LEFT, 33},
        {PORT, ATTR_WIDTH, 120},
        {PORT, ATTR_HEIGHT, 24},
        {PORT, ATTR_DIMMED, 1},
        {PORT, ATTR_VISIBLE, 0},
        {PORT, ATTR_TEXT_COLOR, 0xFF0000},
        {NAME, ATTR_TEXT_BGCOLOR, 0x00FFFF},
        {MESSAGE, ATTR_TEXT_COLOR, 0x0000FF},
        {BOX, ATTR_FRAME_COLOR, 0x00FF00},
        {BOX, ATTR_BACKCOLOR, VAL_TRANSPARENT},
        {OK, ATTR_LABEL_VISIBLE, 0},
        {LEVEL, ATTR_PRECISION, 4},
        {LEVEL, ATTR_FORMAT, VAL_SCIENTIFIC_FORMAT},
        {PORT, ATTR_MAX_VALUE, 3},
        {NAME, ATTR_MAX_ENTRY_LENGTH, 5},
        {PORT, ATTR_CTRL_MODE, VAL_INDICATOR},
        {PORT, ATTR_TEXT_POINT_SIZE, 14},
        {PORT, ATTR_TEXT_BOLD, 1},
    };
    // The cases run in order on one panel. PORT is dimmed and hidden early on, so the later rows
    // also show that its attributes can still be set in that state.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.control << " " << c.attribute);
        ASSERT_EQ(SetCtrlAttribute(panel, c.control, c.attribute, c.value), 0);
        int value = -1;
        ASSERT_EQ(GetCtrlAttribute(panel, c.control, c.attribute, &value), 0);
        EXPECT_EQ(value, c.value);
    }
    int kind = 0;
    GetCtrlAttribute(panel, LIST, ATTR_CTRL_KIND, &kind);
    EXPECT_EQ(kind, CTRL_LIST_BOX);
    GetCtrlAttribute(panel, LEVEL, ATTR_DATA_TYPE, &kind);
    EXPECT_EQ(kind, VAL_DOUBLE);
    // An attribute that exists but has no meaning for the control is not supported, such as a
    // minimum for a string. A suitable attribute with an unknown setting, format 99, is an invalid
    // value instead.
    EXPECT_EQ(SetCtrlAttribute(panel, NAME, ATTR_MIN_VALUE, 1), UIE_NOT_SUPPORTED);
    EXPECT_EQ(SetCtrlAttribute(panel, CHECK, ATTR_INTERVAL, 1.0), UIE_NOT_SUPPORTED);
    EXPECT_EQ(SetCtrlAttribute(panel, LEVEL, ATTR_FORMAT, 99), UIE_INVALID_VALUE);
}

TEST_F(Controls, NumericsShowTheirPrecisionAndHoldBackValuesOutsideTheirRange) {
    const int panel = Load(KINDS);
    auto* level = qobject_cast<QAbstractSpinBox*>(ControlWidget(panel, LEVEL));
    ASSERT_NE(level, nullptr);
    SetCtrlVal(panel, LEVEL, 1.23456);
    // LEVEL starts with three decimals, so 1.23456 is shown rounded to 1.235.
    EXPECT_EQ(level->text(), "1.235");
    SetCtrlAttribute(panel, LEVEL, ATTR_PRECISION, 1);
    EXPECT_EQ(level->text(), "1.2");
    double value = 0;
    GetCtrlVal(panel, LEVEL, &value);
    EXPECT_DOUBLE_EQ(value, 1.23456) << "the precision is how it shows, not what it holds";
    SetCtrlAttribute(panel, LEVEL, ATTR_FORMAT, VAL_SCIENTIFIC_FORMAT);
    EXPECT_EQ(level->text(), "1.2e+00");
    SetCtrlAttribute(panel, LEVEL, ATTR_FORMAT, VAL_ENGINEERING_FORMAT);
    // Raised before the table runs, because with its maximum of 10 LEVEL would hold back 12345.6
    // and 999.96.
    SetCtrlAttribute(panel, LEVEL, ATTR_MAX_VALUE, 1.0e6);
    // The exponent is a multiple of 3: 12345.6 becomes 12.3E3 and 1e-7 becomes 100.0E-9. 999.96
    // rounds to 1000.0 at one decimal, so it has to move on to the next exponent and show 1.0E3.
    // Zero keeps the exponent 0.
    const struct {
        double value;
        const char* shown;
    } engineering[] = {{1.23456, "1.2E0"}, {12345.6, "12.3E3"}, {-0.00123, "-1.2E-3"},
                       {999.96, "1.0E3"},  {0.0, "0.0E0"},      {1.0e-7, "100.0E-9"}};
    for (const auto& c : engineering) {
        SetCtrlVal(panel, LEVEL, c.value);
        EXPECT_EQ(level->text(), c.shown) << c.value;
    }
    SetCtrlVal(panel, LEVEL, 1.23456);
    SetCtrlAttribute(panel, PORT, ATTR_MIN_VALUE, 3);
    int port = 0;
    GetCtrlVal(panel, PORT, &port);
    EXPECT_EQ(port, 3) << "raising the minimum lifts the value";
    // The decimal control follows the same rule as PORT: it holds 1.23456, below the new minimum,
    // and is lifted to 5.5.
    SetCtrlAttribute(panel, LEVEL, ATTR_MIN_VALUE, 5.5);
    GetCtrlVal(panel, LEVEL, &value);
    EXPECT_DOUBLE_EQ(value, 5.5);
}

TEST_F(Controls, ABinarySwitchShowsItsOnAndOffTexts) {
    const int panel = Load(KINDS);
    auto* button = qobject_cast<QAbstractButton*>(ControlWidget(panel, SWITCH));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Off");
    SetCtrlAttribute(panel, SWITCH, ATTR_ON_TEXT, "Marche");
    // The on text was changed while the switch was off; turning it on must bring up the new text.
    SetCtrlVal(panel, SWITCH, 1);
    EXPECT_EQ(button->text(), "Marche");
    char text[16];
    GetCtrlAttribute(panel, SWITCH, ATTR_OFF_TEXT, text);
    EXPECT_STREQ(text, "Off");
    DisplayPanel(panel);
    PumpEvents();
    UserClick(button);
    // Starts at 1, the value from before the click, so a read that wrote nothing would fail the
    // check for 0.
    int on = 1;
    GetCtrlVal(panel, SWITCH, &on);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(button->text(), "Off");
    ASSERT_FALSE(EventLog().empty());
    // The commit is looked for at the end of the log, because a click may first log the focus and
    // the change of value.
    EXPECT_EQ(EventLog().back().event, EVENT_COMMIT);
}

TEST_F(Controls, APersonPicksAColourFromTheColourNumericsPalette) {
    const int panel = Load(KINDS);
    DisplayPanel(panel);
    PumpEvents();
    bool picked = false;
    // The choice is scheduled before the click that opens the palette: it has to be made by the
    // time UserClick returns, since picked is checked right after it.
    QTimer::singleShot(0, [&] {
        QWidget* palette = QApplication::activePopupWidget();
        // Without an open palette nothing is clicked, picked stays false and the assertion after
        // the click reports it.
        if (!palette) return;
        for (QToolButton* swatch : palette->findChildren<QToolButton*>())
            if (swatch->toolTip() == "#00FF00") {
                swatch->click();
                picked = true;
            }
    });
    UserClick(ControlWidget(panel, COLOUR));
    ASSERT_TRUE(picked) << "the palette did not open";
    int colour = 0;
    GetCtrlVal(panel, COLOUR, &colour);
    EXPECT_EQ(colour, 0x00FF00);
    std::vector<int> events;
    // The event for receiving the focus is left out, so that the comparison covers the choice
    // alone: one change, then one commit.
    for (const LoggedEvent& event : Logged(LoggedEvent::Control))
        if (event.control == COLOUR && event.event != EVENT_GOT_FOCUS)
            events.push_back(event.event);
    EXPECT_EQ(events, (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));
}

TEST_F(Controls, ControlsMadeAndDiscardedAtRunTime) {
    const int panel = Load(KINDS);
    const int readout = NewCtrl(panel, CTRL_TEXT_MSG, "", 4, 5);
    const int box = NewCtrl(panel, CTRL_DECORATION, "", 3, 3);
    // New ids lie above those of the loaded controls and keep rising, so they cannot collide with
    // the ids the resource file gave.
    ASSERT_GT(readout, READOUT);
    ASSERT_GT(box, readout);
    EXPECT_EQ(SetCtrlVal(panel, readout, "X = 12 s"), 0);
    char text[16];
    GetCtrlVal(panel, readout, text);
    EXPECT_STREQ(text, "X = 12 s");
    int top = 0;
    GetCtrlAttribute(panel, readout, ATTR_TOP, &top);
    // The fourth argument of NewCtrl is the top, the fifth the left side.
    EXPECT_EQ(top, 4);
    SetCtrlAttribute(panel, box, ATTR_HEIGHT, 31);
    SetCtrlAttribute(panel, box, ATTR_WIDTH, 84);
    EXPECT_EQ(DiscardCtrl(panel, readout), 0);
    // An id kept after its control is discarded gives an error and does not reach another control,
    // which the check below on fresh ids also protects.
    EXPECT_EQ(SetCtrlVal(panel, readout, "stale"), UIE_INVALID_CONTROL);
    EXPECT_EQ(DiscardCtrl(panel, readout), UIE_INVALID_CONTROL);
    EXPECT_NE(NewCtrl(panel, CTRL_TEXT_MSG, "", 0, 0), readout) << "ids are not reused";
    EXPECT_EQ(NewCtrl(panel, 999, "", 0, 0), UIE_INVALID_VALUE);
}

TEST_F(Controls, TheActiveControlAndTheUsersFocus) {
    const int panel = Load(KINDS);
    DisplayPanel(panel);
    PumpEvents();
    ASSERT_EQ(SetActiveCtrl(panel, NAME), 0);
    EXPECT_EQ(GetActiveCtrl(panel), NAME);
    // Moving the focus by code is silent, unlike the click below, which moves it to LIST and must
    // log the event for it.
    EXPECT_TRUE(EventLog().empty());
    UserClick(ControlWidget(panel, LIST));
    EXPECT_EQ(GetActiveCtrl(panel), LIST);
    bool gotFocus = false;
    for (const LoggedEvent& event : Logged(LoggedEvent::Control))
        gotFocus |= event.control == LIST && event.event == EVENT_GOT_FOCUS;
    EXPECT_TRUE(gotFocus);
}

// A key as a person presses it, through the window system to the window of `panel`.
void UserKey(int panel, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The key goes to the window, not to a widget, so Qt itself finds the control with the focus
    // and handles access keys. When the window is not shown, the assertion ends this helper but
    // not the test that called it.
    QWindow* window = PanelWidget(panel)->window()->windowHandle();
    ASSERT_NE(window, nullptr) << "the panel's window is not shown";
    QTest::keyClick(window, Qt::Key(key), modifiers);
}

// A field typed into, then a button pressed without leaving the field first.
struct PendingEdit {
    const char* name;
    int field;
    const char* typed;            // nullptr: the field is not touched
    bool accessKey;               // Alt+O, which leaves the focus in the field; else a mouse click
    const char* seen;             // the field's value as OK's callback reads it
    std::vector<int> fieldEvents; // the field's events after the typing, focus aside
};

TEST_F(Controls, AButtonPressedTakesTheEditInProgressOfItsPanelFirst) {
    // A number that changed announces the change and then the commit; a string, in the cases
    // below, announces the commit alone.
    const std::vector<int> numberTaken = {EVENT_VAL_CHANGED, EVENT_COMMIT};
    // In the last three cases the field raises nothing: PORT was not touched, or was given the 1
    // it already held, and a lone minus sign is no number, so LEVEL still reads as 2.5.
    const PendingEdit cases[] = {
        {"whole number by the access key", PORT, "3", true, "3", numberTaken},
        {"decimal number by the access key", LEVEL, "-4.125", true, "-4.125", numberTaken},
        {"string by the access key", NAME, "Probe", true, "Probe", {EVENT_COMMIT}},
        {"whole number by a click", PORT, "4", false, "4", numberTaken},
        {"string by a click", NAME, "Meter", false, "Meter", {EVENT_COMMIT}},
        {"nothing typed", PORT, nullptr, true, "1", {}},
        {"the same number typed again", PORT, "1", true, "1", {}},
        {"text that is no number yet", LEVEL, "-", true, "2.5", {}},
    };
    for (const PendingEdit& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads a panel of its own and discards it at the end, so an edit does not
        // change the starting values of the next case.
        const int panel = Load(KINDS);
        // Makes O the access key of the button, which the cases with Alt+O need.
        SetCtrlAttribute(panel, OK, ATTR_LABEL_TEXT, "__OK");
        DisplayPanel(panel);
        PumpEvents();
        UserClick(ControlWidget(panel, c.field));
        if (c.typed) {
            UserKey(panel, Qt::Key_A, Qt::ControlModifier); // the old text is typed over
            for (char ch : std::string(c.typed))
                QTest::keyClick(PanelWidget(panel)->window()->windowHandle(), ch);
        }
        PumpEvents();
        // Cleared after the typing and before the button, so the log holds just what pressing the
        // button sets off.
        EventLog().clear();
        std::string seen;
        // Reads the field from inside the button's callback, the moment that matters: by then the
        // edit must already have been taken over. The function refers to variables of this loop
        // pass, so it is removed again before they go out of scope.
        InsideCallback() = [&](const LoggedEvent& event) {
            if (event.control != OK || event.event != EVENT_COMMIT) return;
            char text[32] = "";
            if (c.field == NAME) {
                GetCtrlVal(panel, NAME, text);
            } else {
                double value = 0;
                // Read as a double and printed with %g, so that PORT gives "3" and LEVEL gives
                // "-4.125", comparable with the table.
                GetCtrlVal(panel, c.field, &value);
                std::snprintf(text, sizeof text, "%g", value);
            }
            seen = text;
        };
        if (c.accessKey)
            UserKey(panel, Qt::Key_O, Qt::AltModifier);
        else
            UserClick(ControlWidget(panel, OK));
        // The access key clicks the button a moment later, as a person sees it pressed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 10000));
        // The wait above ends when seen is filled, which works because none of the expected texts
        // is empty.
        InsideCallback() = nullptr;
        EXPECT_EQ(seen, c.seen);

        // The field's own events come first, once each, then the button's commit.
        const auto log = Logged(LoggedEvent::Control);
        ASSERT_FALSE(log.empty());
        // The button's commit must be the last event of all; together with the list below this
        // puts the field's events before it.
        EXPECT_EQ(log.back().control, OK);
        EXPECT_EQ(log.back().event, EVENT_COMMIT);
        // The loss of focus is left out because it depends on the way the button was pressed: a
        // click takes the focus from the field, Alt+O leaves it there.
        std::vector<int> fieldEvents;
        for (const LoggedEvent& event : log)
            if (event.control == c.field && event.event != EVENT_LOST_FOCUS)
                fieldEvents.push_back(event.event);
        EXPECT_EQ(fieldEvents, c.fieldEvents) << Describe(log);

        // Leaving the field afterwards raises nothing more.
        EventLog().clear();
        // A click elsewhere makes the field lose the focus, which would normally take over an
        // edit; the edit has already been taken, so no second change or commit may follow.
        UserClick(ControlWidget(panel, LIST));
        for (const LoggedEvent& event : Logged(LoggedEvent::Control))
            if (event.control == c.field) {
                EXPECT_EQ(event.event, EVENT_LOST_FOCUS) << Describe(EventLog());
            }
        DiscardPanel(panel);
        PumpEvents();
    }
}

// A kit's control kind, registered as the graph kit registers its own.
QWidget* MakeGauge(QWidget* panel, const QJsonObject& definition) {
    // The panel is the Qt parent and so deletes the gauge with itself.
    auto* gauge = new QLabel(panel);
    // The name is how the attribute handlers recognise a gauge. The class is not enough, because
    // text messages and the labels of controls are QLabels too.
    gauge->setObjectName("gauge");
    gauge->setText(definition.value("caption").toString());
    return gauge;
}

constexpr int ATTR_GAUGE_CAPTION = 2900;

TEST_F(Controls, KitsAddTheirOwnKindsAttributesAndWidgets) {
    // A static local is initialised once per process, so running the test again in the same
    // process does not register the kind and its handlers a second time, which would make
    // registered false.
    static bool registered = [] {
        RegisterControlKind("gauge", MakeGauge);
        RegisterAttributeHandlers(
            [](QWidget* widget, int attribute, const AttributeValue& value) {
                // A handler may be handed widgets and attributes of other kinds. It answers these
                // with UIE_INVALID_ATTRIBUTE and leaves them alone; the cast to int gives both
                // returns of the lambda the same type.
                auto* gauge = qobject_cast<QLabel*>(widget);
                if (!gauge || gauge->objectName() != "gauge" || attribute != ATTR_GAUGE_CAPTION)
                    return int(UIE_INVALID_ATTRIBUTE);
                gauge->setText(QString::fromStdString(std::get<std::string>(value)));
                return 0;
            },
            [](QWidget* widget, int attribute, AttributeValue* value) {
                auto* gauge = qobject_cast<QLabel*>(widget);
                if (!gauge || gauge->objectName() != "gauge" || attribute != ATTR_GAUGE_CAPTION)
                    return int(UIE_INVALID_ATTRIBUTE);
                *value = gauge->text().toStdString();
                return 0;
            });
        return true;
    }();
    EXPECT_TRUE(registered);
    EXPECT_FALSE(RegisterControlKind("gauge", MakeGauge)) << "the first registration stays";
    EXPECT_FALSE(RegisterControlKind("command", MakeGauge)) << "our own kinds stay ours";

    QTemporaryDir directory;
    const QString path = directory.filePath("kit.uir");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The callback named here is the one that writes to the event log; the deliveries checked
    // further down depend on it.
    file.write(R"({"panels":[{"id":1,"controls":[{"id":3,"kind":"gauge","caption":"42",
        "top":10,"left":20,"width":100,"height":30,"callback":"ControlEvents"}]}]})");
    // Closing writes out what is still buffered, which must happen before the file is checked and
    // loaded by its path.
    file.close();
    std::string problems;
    EXPECT_EQ(CheckResourceFile(path.toUtf8().constData(), &problems), 0) << problems;
    const int panel = Keep(LoadPanel(0, path.toUtf8().constData(), 1));
    ASSERT_GT(panel, 0);

    auto* gauge = qobject_cast<QLabel*>(ControlWidget(panel, 3));
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->text(), "42");
    // QRect takes left before top, so top 10 and left 20 of the file appear as 20, 10.
    EXPECT_EQ(gauge->geometry(), QRect(20, 10, 100, 30));
    SetCtrlAttribute(panel, 3, ATTR_WIDTH, 150);
    EXPECT_EQ(gauge->width(), 150);
    ASSERT_EQ(SetCtrlAttribute(panel, 3, ATTR_GAUGE_CAPTION, "43"), 0);
    char caption[8];
    ASSERT_EQ(GetCtrlAttribute(panel, 3, ATTR_GAUGE_CAPTION, caption), 0);
    EXPECT_STREQ(caption, "43");
    // Neither the library nor the gauge's handler knows 2901, so the refusal comes through to the
    // caller.
    EXPECT_EQ(SetCtrlAttribute(panel, 3, 2901, 1), UIE_INVALID_ATTRIBUTE);

    // The kit runs the control's callback as a user's action would.
    EXPECT_EQ(DeliverControlEvent(panel, 3, EVENT_VAL_CHANGED, 5, 6), 0);
    ASSERT_EQ(EventLog().size(), 1u);
    EXPECT_EQ(EventLog()[0].event, EVENT_VAL_CHANGED);
    EXPECT_EQ(EventLog()[0].eventData2, 6);

    // Replacing keeps id, place and callback.
    auto* replacement = new QLabel("bar");
    ASSERT_EQ(ReplaceControlWidget(panel, 3, replacement), 0);
    EXPECT_EQ(ControlWidget(panel, 3), replacement);
    // The width is 150, as set by the attribute above, not the 100 of the file: the replacement
    // takes the current place.
    EXPECT_EQ(replacement->geometry(), QRect(20, 10, 150, 30));
    EXPECT_EQ(DeliverControlEvent(panel, 3, EVENT_COMMIT, 0, 0), 0);
    // The second entry shows that the callback stayed with the id when the widget behind it was
    // exchanged.
    EXPECT_EQ(EventLog().size(), 2u);

    const int added = AddControlWidget(panel, new QLabel("extra"));
    EXPECT_GT(added, 3);
    // The label was made without a parent; adding it makes it a child of the panel's widget.
    EXPECT_EQ(ControlWidget(panel, added)->parentWidget(), PanelWidget(panel));
    EXPECT_EQ(AddControlWidget(panel, nullptr), UIE_INVALID_VALUE);
    EXPECT_EQ(DiscardCtrl(panel, added), 0);
    EXPECT_EQ(ControlWidget(panel, added), nullptr);
}

} // namespace

namespace {

// A check box without a width of its own draws its whole label, as loaded and after its
// label changes (a language switch); a text message with a size of its own draws its text
// whole, smaller when needed but never below 7 points.
TEST_F(Controls, CheckBoxesAndTextMessagesDrawTheirWholeText) {
    const int panel = Load(KINDS);
    DisplayPanel(panel);
    auto* box = qobject_cast<QCheckBox*>(ControlWidget(panel, CHECK));
    ASSERT_NE(box, nullptr);
    for (const char* label : {"CH1", "Obere Alarmgrenze aktivieren"}) {
        SetCtrlAttribute(panel, CHECK, ATTR_LABEL_TEXT, label);
        PumpEvents();
        // The size hint includes the box and its spacing, and the check after it measures the bare
        // text, so a size hint that is too small would be noticed as well.
        EXPECT_GE(box->width(), box->sizeHint().width()) << label;
        EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(label)) << label;
        // Drawn: dark pixels right of the box's indicator, where the label stands.
        const QImage image = box->grab().toImage();
        // Counts dark pixels in the right half of the picture. A label that had the room but was
        // not drawn would pass the width checks and fail here.
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() / 2; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 100;
        EXPECT_GT(ink, 10) << label;
    }

    const int message = NewCtrl(panel, CTRL_TEXT_MSG, "", 200, 200);
    SetCtrlAttribute(panel, message, ATTR_TEXT_POINT_SIZE, 18);
    SetCtrlAttribute(panel, message, ATTR_WIDTH, 90);
    SetCtrlAttribute(panel, message, ATTR_HEIGHT, 24);
    auto* text = qobject_cast<QLabel*>(ControlWidget(panel, message));
    ASSERT_NE(text, nullptr);
    SetCtrlVal(panel, message, "229.87 V");
    // At 18 points the text has to fit a box of 90 by 24 pixels, so the size used for drawing is
    // reduced while the attribute read below still gives 18.
    EXPECT_LE(text->fontMetrics().horizontalAdvance("229.87 V"), 90);
    EXPECT_GE(text->font().pointSizeF(), 7.0);
    int points = 0;
    GetCtrlAttribute(panel, message, ATTR_TEXT_POINT_SIZE, &points);
    EXPECT_EQ(points, 18) << "the control's own font stays as set";
    SetCtrlAttribute(panel, message, ATTR_WIDTH, 300);
    SetCtrlAttribute(panel, message, ATTR_HEIGHT, 40);
    EXPECT_EQ(text->font().pointSizeF(), 18.0) << "room again: its own size again";

    // At the edge: a box as wide as the text laid out keeps the size, one pixel less does not.
    QFont own = text->font();
    own.setPointSizeF(18);
    for (const char* line : {"AVAWAY To", "37 %", "229.87 V", "Größe °C", "€ 1,5 ffi"}) {
        SCOPED_TRACE(line);
        // The frame and margin on both sides take room from the text, so they are added to its
        // measured size to get the smallest box that holds it.
        const int frame = 2 * text->frameWidth() + 2 * text->margin();
        const int exact = QFontMetrics(own).size(0, QString::fromUtf8(line)).width() + frame;
        // The exact width must keep 18 points and one pixel less must not, which catches a fit
        // that is off by one in either direction.
        for (const auto& [width, fits] : {std::pair{exact, true}, std::pair{exact - 1, false}}) {
            SetCtrlAttribute(panel, message, ATTR_WIDTH, width);
            // Emptied first, so that setting the line is a real change of text at each width.
            SetCtrlVal(panel, message, "");
            SetCtrlVal(panel, message, line);
            EXPECT_EQ(text->font().pointSizeF() == 18.0, fits) << "width " << width;
        }
    }
    // And at the edge of the height, at sizes where some fonts lay a line out a pixel higher
    // than their rounded height (Noto Sans at 11, 13 and 16 points).
    SetCtrlAttribute(panel, message, ATTR_WIDTH, 300);
    for (const int points : {9, 11, 13, 16}) {
        SCOPED_TRACE(points);
        SetCtrlAttribute(panel, message, ATTR_TEXT_POINT_SIZE, points);
        // Takes the label's family and style and gives them the full size, because the label
        // itself may at this moment be drawn smaller.
        QFont font = text->font();
        font.setPointSizeF(points);
        const int frame = 2 * text->frameWidth() + 2 * text->margin();
        const int exact = QFontMetrics(font).size(0, "CH1").height() + frame;
        for (const auto& [height, fits] : {std::pair{exact, true}, std::pair{exact - 1, false}}) {
            SetCtrlAttribute(panel, message, ATTR_HEIGHT, height);
            SetCtrlVal(panel, message, "");
            SetCtrlVal(panel, message, "CH1");
            EXPECT_EQ(text->font().pointSizeF() == points, fits) << "height " << height;
        }
    }
}

} // namespace

namespace {

// A widget's own drawing on white, without the background of its window.
QImage Drawn(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Without the flag for the window background, the white fill stays behind the text. That makes
    // a label inside a panel comparable, pixel by pixel, with one that has no parent.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A text message without a width follows its text: after each SetCtrlVal its box is what Qt
// measures for that text in the message's font, whether that text was shown before in the
// same look or in another (font size, weight, colour), and its text is drawn as a label
// measured afresh draws it. One given a width keeps it.
TEST_F(Controls, TextMessagesFollowTheirText) {
    const int panel = Load(KINDS);
    DisplayPanel(panel);
    // Three looks are compared: MESSAGE as loaded, this one at 9 points, and a bold one at 18. A
    // size remembered for a text in one look would be wrong in another.
    const int small = NewCtrl(panel, CTRL_TEXT_MSG, "", 340, 20);
    SetCtrlAttribute(panel, small, ATTR_TEXT_POINT_SIZE, 9);
    const int large = NewCtrl(panel, CTRL_TEXT_MSG, "", 370, 20);
    SetCtrlAttribute(panel, large, ATTR_TEXT_POINT_SIZE, 18);
    SetCtrlAttribute(panel, large, ATTR_TEXT_BOLD, 1);
    const char* const texts[] = {"X 1",      "/ 2",       "X 16",      "Zoom / 128", "37 %",
                                 "Größe °C", "€ 1,5 ffi", "AVAWAY To", "two\nlines", "a & b"};

    const auto follows = [&](int message, const char* text) {
        SCOPED_TRACE(std::string("control ") + std::to_string(message) + " \"" + text + "\"");
        ASSERT_EQ(SetCtrlVal(panel, message, text), 0);
        auto* label = qobject_cast<QLabel*>(ControlWidget(panel, message));
        ASSERT_NE(label, nullptr);
        // The first check asks the label itself, the next ones a newly made label with the same
        // font, colours and text, so a stale measurement kept by the label cannot confirm itself.
        EXPECT_EQ(label->size(), label->sizeHint());

        QLabel fresh;
        fresh.setTextFormat(Qt::PlainText);
        fresh.setFont(label->font());
        fresh.setPalette(label->palette());
        fresh.setText(QString::fromUtf8(text));
        fresh.resize(fresh.sizeHint());
        EXPECT_EQ(label->size(), fresh.size());
        EXPECT_EQ(Drawn(*label), Drawn(fresh));
    };
    // Twice: the second time, every text comes back after the others.
    for (int pass = 0; pass < 2; ++pass)
        for (const int message : {static_cast<int>(MESSAGE), small, large})
            for (const char* text : texts)
                follows(message, text);

    // A new size for the font: the texts shown at 9 points are measured again at 14.
    auto* smallLabel = qobject_cast<QLabel*>(ControlWidget(panel, small));
    follows(small, "Zoom / 128");
    // Kept for the longest line at 9 points; after the change to 14 the same text must be both
    // wider and higher.
    const QSize at9 = smallLabel->size();
    SetCtrlAttribute(panel, small, ATTR_TEXT_POINT_SIZE, 14);
    for (const char* text : texts)
        follows(small, text);
    follows(small, "Zoom / 128");
    EXPECT_GT(smallLabel->width(), at9.width());
    EXPECT_GT(smallLabel->height(), at9.height());

    // Given a width, the message no longer follows its text.
    SetCtrlAttribute(panel, small, ATTR_WIDTH, 300);
    SetCtrlVal(panel, small, "X 1");
    EXPECT_EQ(smallLabel->width(), 300);
    SetCtrlVal(panel, small, "Zoom / 128");
    EXPECT_EQ(smallLabel->width(), 300);
}

// The labels above the controls of a copied panel, and its text messages, stand where those of
// the panel it copies stand, each label as high as Qt measures it. A label's new text moves it
// as a label measured afresh.
TEST_F(Controls, ACopiedPanelPlacesItsTextsAsItsSourceDoes) {
    const int main = Load(MAIN);
    const int source = Load(KINDS, main);
    // The label and the message are changed before the copy is made, so the copy has to take the
    // current texts and not those of the resource file.
    SetCtrlAttribute(source, PORT, ATTR_LABEL_TEXT, "Port série n°2");
    SetCtrlVal(source, MESSAGE, "Zoom / 128");
    // The copy stands elsewhere in the main window, but geometries are relative to the parent, so
    // those inside the two panels can be compared directly.
    const int copy = Keep(DuplicatePanel(main, source, "", 90, 25));
    ASSERT_GT(copy, 0);

    const auto labelOf = [](int panel, int control) -> QLabel* {
        // Labels without a buddy are skipped first; otherwise a control without a widget, a null
        // pointer, would match the first of them.
        for (auto* label : PanelWidget(panel)->findChildren<QLabel*>())
            if (label->buddy() && label->buddy() == ControlWidget(panel, control)) return label;
        return nullptr;
    };
    // Counts the labels really compared, since the loop skips controls without one and the test
    // would otherwise pass without comparing any.
    int placed = 0;
    for (const int control : {OK, CHECK, SWITCH, PORT, LEVEL, COLOUR, RING, LIST, NAME, NOTES,
                              MESSAGE, BOX, PROGRESS, READOUT}) {
        SCOPED_TRACE("control " + std::to_string(control));
        EXPECT_EQ(ControlWidget(copy, control)->geometry(),
                  ControlWidget(source, control)->geometry());
        QLabel* const original = labelOf(source, control);
        QLabel* const copied = labelOf(copy, control);
        ASSERT_EQ(copied == nullptr, original == nullptr);
        if (!copied || copied->text().isEmpty()) continue;
        ++placed;
        EXPECT_EQ(copied->geometry(), original->geometry());
        EXPECT_EQ(copied->height(), copied->sizeHint().height());
        EXPECT_GE(copied->width(), copied->sizeHint().width());
    }
    EXPECT_GE(placed, 5) << "labels with a text";

    QLabel* const port = labelOf(copy, PORT);
    // Short, long, then the short text again: the label must be measured anew each time, even for
    // a text it has already shown.
    for (const char* text : {"COM", "Serial port number two, of four", "COM"}) {
        SetCtrlAttribute(copy, PORT, ATTR_LABEL_TEXT, text);
        EXPECT_EQ(port->height(), port->sizeHint().height()) << text;
        EXPECT_GE(port->width(), port->sizeHint().width()) << text;
    }
}

// A control made without a label shows none; given one, the label stands just above the
// control, as high as Qt measures it, at least as wide as its text; emptied, it is hidden again.
TEST_F(Controls, ALabelGivenLateStandsAboveItsControl) {
    const int panel = Load(KINDS);
    DisplayPanel(panel);
    const int name = NewCtrl(panel, CTRL_STRING, "", 360, 40);
    SetCtrlAttribute(panel, name, ATTR_WIDTH, 120);
    QWidget* const body = ControlWidget(panel, name);
    // The label widget exists from the start, although the control was made without a text; it is
    // merely hidden.
    QLabel* label = nullptr;
    for (auto* candidate : PanelWidget(panel)->findChildren<QLabel*>())
        if (candidate->buddy() == body) label = candidate;
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isVisible());

    for (const char* text : {"Name", "A name much longer than its control"}) {
        SCOPED_TRACE(text);
        SetCtrlAttribute(panel, name, ATTR_LABEL_TEXT, text);
        PumpEvents();
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->height(), label->sizeHint().height());
        // QRect::bottom() is the last row inside the rectangle. With the control at y 360 the
        // label ends at row 358, which leaves row 359 free between them.
        EXPECT_EQ(label->geometry().bottom(), body->y() - 2);
        EXPECT_EQ(label->x(), body->x());
        // A short text gets the width of the control, 120, and a longer one extends beyond it to
        // the right, as the left edges stay aligned.
        EXPECT_EQ(label->width(), std::max(body->width(), label->sizeHint().width()));
    }
    SetCtrlAttribute(panel, name, ATTR_LABEL_TEXT, "");
    EXPECT_FALSE(label->isVisible());
}

// A text message with a size of its own is drawn at the largest half-point size, from its
// font's own down to 7 points, at which its text fits its box; the same text in the same box
// and font is drawn at the same size, met again or in another message, and a new box or font
// size fits it again.
TEST_F(Controls, TextMessagesOfTheirOwnSizeFitEachTextAgain) {
    const int panel = Load(KINDS);
    DisplayPanel(panel);
    const int first = NewCtrl(panel, CTRL_TEXT_MSG, "", 340, 20);
    const int second = NewCtrl(panel, CTRL_TEXT_MSG, "", 370, 20);
    const char* const texts[] = {"X 1", "/ 20", "229.87 V", "Größe °C", "two\nlines"};
    // Remembers the size at which each text was drawn, by text, font size and width. The message
    // is left out of the key so that the second one must agree with the first; the height follows
    // from the font size.
    std::map<std::tuple<std::string, int, int>, qreal> drawnAt;

    const auto fitted = [&](int message, const char* text, int points, int width) {
        SCOPED_TRACE(std::string("control ") + std::to_string(message) + " \"" + text + "\" " +
                     std::to_string(points) + " pt, " + std::to_string(width) + " px");
        SetCtrlAttribute(panel, message, ATTR_TEXT_POINT_SIZE, points);
        SetCtrlAttribute(panel, message, ATTR_WIDTH, width);
        // Gives 22 pixels at 9 points and 36 at 16, so the two-line text is limited by height as
        // well as by width.
        SetCtrlAttribute(panel, message, ATTR_HEIGHT, 2 * points + 4);
        SetCtrlVal(panel, message, text);
        auto* label = qobject_cast<QLabel*>(ControlWidget(panel, message));
        ASSERT_NE(label, nullptr);
        const QString shown = QString::fromUtf8(text);
        const int frame = 2 * label->frameWidth() + 2 * label->margin();
        // Measures the text at a given size independently of the label, with frame and margin
        // included, against the box the label has now.
        const auto fits = [&](qreal size) {
            QFont font = label->font();
            font.setPointSizeF(size);
            const QSize needed = QFontMetrics(font).size(0, shown);
            return needed.width() + frame <= label->width() &&
                   needed.height() + frame <= label->height();
        };
        const qreal size = label->font().pointSizeF();
        // Together these two checks pin down the largest size: the one used fits, or is the lower
        // limit of 7, and half a point more would not fit, or the font's own size is reached.
        EXPECT_TRUE(size == 7.0 || fits(size)) << size;
        EXPECT_TRUE(size == points || !fits(size + 0.5)) << size;
        // try_emplace stores the size the first time and afterwards returns the one stored before,
        // so each later meeting is compared with the first.
        const auto [known, added] = drawnAt.try_emplace({text, points, width}, size);
        EXPECT_EQ(known->second, size) << "drawn at another size before";
    };
    for (int pass = 0; pass < 2; ++pass)
        for (const int message : {first, second})
            for (const int points : {9, 16})
                for (const int width : {30, 60, 200})
                    for (const char* text : texts)
                        fitted(message, text, points, width);
}

// A text message without a width, made with a text longer than the box a new widget starts
// with, is drawn in its own font.
TEST_F(Controls, ALongTextMessageKeepsItsFont) {
    const int panel = Load(KINDS);
    const char* text = "A text message much longer than a hundred pixels, at any size";
    // The text is given at creation and not set afterwards, so the font must be right without a
    // later SetCtrlVal to correct it.
    const int message = NewCtrl(panel, CTRL_TEXT_MSG, text, 340, 20);
    auto* label = qobject_cast<QLabel*>(ControlWidget(panel, message));
    ASSERT_NE(label, nullptr);
    int points = 0;
    GetCtrlAttribute(panel, message, ATTR_TEXT_POINT_SIZE, &points);
    // The drawn size must equal the control's own: the message has no width of its own, so its box
    // has to grow instead of its font shrinking.
    EXPECT_EQ(label->font().pointSizeF(), points);
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(text));
}

} // namespace
