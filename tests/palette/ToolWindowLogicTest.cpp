#include "palette/ToolWindowLogic.h"
#include "canvas/CanvasTestSupport.h"
#include "palette/ToolbarLayout.h"
#include "settings/SettingsVars.h"
#include "support/StoredFormat.h"
#include "support/ToolRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace markora {
namespace {

using test::SamePixels;
using test::ToolByCode;
const TShiftState kNone;
const TShiftState kLeft = TShiftState::ssLeft;

// The fixture stands in for the surface's window: the pointer is at cursor.
class ToolWindowLogicTest : public ::testing::Test, public ISurfaceWindow {
  protected:
    TPoint PointerPosition() override { return cursor; }
    void RepaintAll() override {}
    bool IsShown() override { return true; }

    void SetUp() override {
        tools.PenWidth = 13;
        tools.PenColor = RGB(0, 0, 255);
        tools.PenMode = pmCopy;
        tools.ToolCode = ToolCodes::Pen;
        TBitmap screen;
        screen.SetSize(80, 60);
        test::FillNoise(screen, 11);
        tools.OriginalImage.Assign(screen);
        logic.AdoptFrozenScreen();
        frozen.Assign(screen);
    }
    void Stroke(int x0, int y0, int x1, int y1) {
        surface.Img1MouseMove(kNone, x0, y0);
        surface.Img1MouseDown(kLeft, x0, y0);
        surface.Img1MouseMove(kLeft, x1, y1);
        surface.Img1MouseUp(kNone, x1, y1);
    }
    // What the user sees once the pointer has left the surface.
    void PointerOff() { logic.HideToolFeedback(); }

    TToolState tools;
    DrawingSurface surface{tools};
    SettingsVariables settings;
    ToolWindowLogic logic{tools, surface, settings, this};
    TBitmap frozen;
    TPoint cursor{-1, -1};
};

TEST_F(ToolWindowLogicTest, FreezeMakesThreeIndependentCopiesAndClearsPositions) {
    EXPECT_TRUE(SamePixels(tools.OriginalImage, frozen));
    EXPECT_TRUE(SamePixels(tools.UndoImage, frozen));
    EXPECT_TRUE(SamePixels(surface.Picture(), frozen));
    EXPECT_NE(surface.Picture().ScanLine(0), tools.OriginalImage.ScanLine(0));
    Stroke(10, 10, 50, 40);
    EXPECT_TRUE(SamePixels(tools.OriginalImage, frozen)) << "drawing never touches the original";
    EXPECT_EQ(surface.UndoAnchor().X, -1);
}

TEST_F(ToolWindowLogicTest, UndoRightAfterStartShowsTheFrozenScreen) {
    surface.Img1MouseMove(kNone, 30, 30); // an outline is on the picture
    logic.RueckgaengigBtnClick();
    EXPECT_TRUE(SamePixels(surface.Picture(), frozen));
    EXPECT_EQ(surface.Current().X, -1);
}

TEST_F(ToolWindowLogicTest, UndoRestoresThePictureBeforeThePressWithoutAnyOutline) {
    Stroke(10, 10, 50, 10);
    PointerOff();
    TBitmap afterFirst;
    afterFirst.Assign(surface.Picture());
    Stroke(10, 30, 50, 30); // the press happens with the outline on the picture
    surface.Img1MouseMove(kNone, 70, 50);
    logic.RueckgaengigBtnClick();
    EXPECT_TRUE(SamePixels(surface.Picture(), afterFirst));
    // a second Undo gives the same picture again
    logic.RueckgaengigBtnClick();
    EXPECT_TRUE(SamePixels(surface.Picture(), afterFirst));
    // and moving the pointer afterwards adds only the moving outline
    surface.Img1MouseMove(kNone, 40, 40);
    PointerOff();
    EXPECT_TRUE(SamePixels(surface.Picture(), afterFirst));
}

TEST_F(ToolWindowLogicTest, UndoAfterAWidthOrToolChangeLeavesNoOutline) {
    // the press happens with a 13-pixel pen's circle on the picture
    Stroke(10, 10, 50, 10);
    cursor = {60, 40};
    logic.SelectWidth(kWidthSteps[0]);
    logic.SelectTool(ToolByCode(ToolCodes::Eraser)); // a different outline altogether
    logic.RueckgaengigBtnClick();
    EXPECT_TRUE(SamePixels(surface.Picture(), frozen));
}

TEST_F(ToolWindowLogicTest, UndoWhileTypingDropsTheTextAndLeavesNoMarker) {
    logic.SelectTool(ToolByCode(ToolCodes::Text));
    surface.Img1MouseMove(kNone, 30, 40);
    surface.Img1MouseDown(kLeft, 30, 40);
    surface.Img1MouseUp(kNone, 30, 40);
    surface.Edit1Change(QStringLiteral("typed"));
    logic.RueckgaengigBtnClick();
    EXPECT_FALSE(surface.Edit1.Visible);
    EXPECT_TRUE(surface.Edit1.Text.isEmpty());
    EXPECT_TRUE(SamePixels(surface.Picture(), frozen));
}

TEST_F(ToolWindowLogicTest, ChoosingAnotherToolCommitsTheOpenText) {
    logic.SelectTool(ToolByCode(ToolCodes::Text));
    surface.Img1MouseDown(kLeft, 30, 40);
    surface.Img1MouseUp(kNone, 30, 40);
    surface.Edit1Change(QStringLiteral("WW"));
    logic.SelectTool(ToolByCode(ToolCodes::Pen));
    EXPECT_FALSE(surface.Edit1.Visible);
    EXPECT_FALSE(SamePixels(surface.Picture(), frozen)) << "the text is in the picture";
    // and a colour chosen while typing recolours the box and keeps it open
    logic.SelectTool(ToolByCode(ToolCodes::Text));
    surface.Img1MouseDown(kLeft, 30, 50);
    logic.SelectColour(kColours[6]);
    EXPECT_TRUE(surface.Edit1.Visible);
    EXPECT_EQ(surface.Edit1.Font.Color, kColours[6].Color);
}

TEST_F(ToolWindowLogicTest, ClearThenUndoBringsBackAllEarlierDrawings) {
    Stroke(10, 10, 50, 10);
    Stroke(10, 30, 50, 30);
    PointerOff();
    TBitmap drawn;
    drawn.Assign(surface.Picture());
    logic.ClearBtnClick();
    EXPECT_TRUE(SamePixels(surface.Picture(), frozen));
    EXPECT_EQ(surface.Current().X, -1);
    EXPECT_EQ(surface.Anchor().X, -1);
    // Undo returns to the picture before the last press: the first stroke only.
    logic.RueckgaengigBtnClick();
    TBitmap firstOnly;
    firstOnly.Assign(frozen);
    {
        TToolState t2;
        t2.PenWidth = 13;
        t2.PenColor = RGB(0, 0, 255);
        t2.ToolCode = ToolCodes::Pen;
        t2.OriginalImage.Assign(frozen);
        DrawingSurface s2(t2);
        s2.Picture().Assign(frozen);
        s2.Img1MouseDown(kLeft, 10, 10);
        s2.Img1MouseMove(kLeft, 50, 10);
        s2.Img1MouseUp(kNone, 50, 10);
        s2.TrackPointer(kNone, -1, -1);
        firstOnly.Assign(s2.Picture());
    }
    EXPECT_TRUE(SamePixels(surface.Picture(), firstOnly));
}

// A shape's figure is completed and its anchor dropped when the feedback is
// taken off for the choice; a stamp keeps its anchor while the button is held.
// The shape chosen then must not take that point for the start of a figure.
TEST_F(ToolWindowLogicTest, AShapeChosenMidPressStartsNoFigureFromTheOldAnchor) {
    logic.SelectTool(ToolByCode(ToolCodes::Check));
    surface.Img1MouseMove(kNone, 20, 20);
    surface.Img1MouseDown(kLeft, 20, 20);
    surface.Img1MouseMove(kLeft, 60, 45);
    PointerOff();
    TBitmap stamped;
    stamped.Assign(surface.Picture());
    ASSERT_FALSE(SamePixels(stamped, frozen)) << "nothing stamped";
    cursor = {60, 45};
    // the ellipse, by its shortcut: the button is still held
    logic.SelectTool(ToolByCode(ToolCodes::Ellipse));
    surface.Img1MouseMove(kLeft, 70, 50);
    surface.Img1MouseUp(kNone, 70, 50);
    PointerOff();
    EXPECT_TRUE(SamePixels(surface.Picture(), stamped));
    EXPECT_FALSE(surface.AnchorSet());
}

// The choices go into the settings the logic was given, by the codes the
// settings file stores; for a tool that is not the code the surface draws by.
TEST_F(ToolWindowLogicTest, ChoicesAreKeptByTheirStoredCodes) {
    logic.SelectWidth(kWidthSteps[0]);
    logic.SelectColour(kColours[6]);                    // covering green
    logic.SelectTool(ToolByCode(ToolCodes::Rectangle)); // stored as 5, drawn as tool 4
    EXPECT_EQ(settings.StiftdickeMode, 1);
    EXPECT_EQ(settings.FarbMode, 13);
    EXPECT_EQ(settings.WerkzeugMode, 5);
    EXPECT_EQ(tools.ToolCode, ToolCodes::Rectangle);
}

TEST_F(ToolWindowLogicTest, ShowToolFeedbackDrawsTheOutlineAtThePointerAndHideRemovesIt) {
    cursor = {40, 30};
    logic.ShowToolFeedback();
    EXPECT_EQ(surface.Current().X, 40);
    EXPECT_FALSE(SamePixels(surface.Picture(), frozen));
    // a width change in between: hide with the old size, show with the new
    logic.HideToolFeedback();
    tools.PenWidth = 21;
    logic.ShowToolFeedback();
    logic.HideToolFeedback();
    EXPECT_TRUE(SamePixels(surface.Picture(), frozen));
}

TEST_F(ToolWindowLogicTest, ClearAndUndoWorkBeforeAnyFreeze) {
    TToolState fresh;
    DrawingSurface s(fresh);
    SettingsVariables choices;
    ToolWindowLogic l(fresh, s, choices);
    l.ClearBtnClick();
    l.RueckgaengigBtnClick();
    l.HideToolFeedback();
    l.ShowToolFeedback();
    EXPECT_TRUE(s.Picture().Empty());
}

// Every face of a group, by its place in the group's table.
const ControlFace& FaceAt(ToolbarGroup group, int index) {
    const auto i = std::size_t(index);
    switch (group) {
    case ToolbarGroup::Widths:
        return kWidthSteps[i].Face;
    case ToolbarGroup::Colours:
        return kColours[i].Face;
    case ToolbarGroup::Tools:
        return kToolFaces[i].Face;
    case ToolbarGroup::Commands:
        return kCommands[i].Face;
    }
    return kCommands[0].Face;
}

// How many faces a group's table holds.
int FacesIn(ToolbarGroup group) {
    switch (group) {
    case ToolbarGroup::Widths:
        return int(kWidthSteps.size());
    case ToolbarGroup::Colours:
        return int(kColours.size());
    case ToolbarGroup::Tools:
        return int(kToolFaces.size());
    case ToolbarGroup::Commands:
        return int(kCommands.size());
    }
    return 0;
}

// The toolbar row a group starts on: the groups above it, two buttons a row.
int TopRowOf(ToolbarGroup group) {
    int row = 0;
    for (ToolbarGroup g : kToolbarGroups) {
        if (g == group) return row;
        row += (FacesIn(g) + 1) / 2;
    }
    return row;
}

TEST(ToolbarLayout, GroupsFollowOneAnotherTwoButtonsARowWithAGapBetween) {
    EXPECT_EQ(ToolButtonRect(0, 0), (TRect{0, 0, 25, 24}));
    EXPECT_EQ(ToolButtonRect(1, 1), (TRect{25, 24, 50, 48}));
    std::map<int, int> buttonsPerRow;
    std::set<std::pair<int, int>> cells;
    int rows = 0;
    for (std::size_t g = 0; g < kToolbarGroups.size(); ++g) {
        const ToolbarGroup group = kToolbarGroups[g];
        const int first = TopRowOf(group);
        const int top = first * 24 + int(g) * kSeparatorHeight;
        EXPECT_EQ(ToolButtonRect(first, 0).Top, top) << "group " << g;
        EXPECT_FALSE(InSeparator(top)) << "group " << g;
        if (g > 0) {
            EXPECT_TRUE(InSeparator(top - 1)) << "the gap above group " << g;
            EXPECT_TRUE(InSeparator(top - kSeparatorHeight)) << "the gap above group " << g;
            EXPECT_FALSE(InSeparator(top - kSeparatorHeight - 1)) << "above group " << g;
        }
        const int groupRows = (FacesIn(group) + 1) / 2;
        for (int i = 0; i < FacesIn(group); ++i) {
            const ToolbarCell cell = CellOf(group, i);
            EXPECT_GE(cell.Row, first) << FaceAt(group, i).Button;
            EXPECT_LT(cell.Row, first + groupRows) << FaceAt(group, i).Button;
            EXPECT_TRUE(cell.Column == 0 || cell.Column == 1) << FaceAt(group, i).Button;
            EXPECT_TRUE(cells.insert({cell.Row, cell.Column}).second) << FaceAt(group, i).Button;
            ++buttonsPerRow[cell.Row];
        }
        // Only a group of an odd number leaves a button's place free, in its last row.
        for (int row = first; row < first + groupRows; ++row)
            EXPECT_EQ(buttonsPerRow[row],
                      row == first + groupRows - 1 && FacesIn(group) % 2 ? 1 : 2)
                << "row " << row;
        rows = first + groupRows;
    }
    EXPECT_EQ(kToolbarRows, rows);
    // toolbar top + the last row's bottom + 1
    EXPECT_EQ(ExpandedClientHeight(),
              24 + rows * 24 + int(kToolbarGroups.size() - 1) * kSeparatorHeight + 1);
}

// The places users know, in their group's rows: the colours in a column per
// kind with a covering colour beside its transparent hue, the first tools and
// commands at the top of theirs.
TEST(ToolbarLayout, ButtonsSitWhereTheyAlwaysHave) {
    struct Case {
        const char* button;
        ToolbarGroup group;
        ToolbarCell inGroup;
    };
    const Case cases[] = {
        {"Dicke1Btn", ToolbarGroup::Widths, {0, 0}},
        {"Dicke4Btn", ToolbarGroup::Widths, {1, 1}},
        {"MarkCol1Btn", ToolbarGroup::Colours, {0, 0}},
        {"DeckCol1Btn", ToolbarGroup::Colours, {0, 1}},
        {"MarkCol2Btn", ToolbarGroup::Colours, {1, 0}},
        {"DeckCol5Btn", ToolbarGroup::Colours, {3, 1}},
        {"StiftBtn", ToolbarGroup::Tools, {0, 0}},
        {"SchwammBtn", ToolbarGroup::Tools, {0, 1}},
        {"KreuzBtn", ToolbarGroup::Tools, {4, 1}},
        {"RueckgaengigBtn", ToolbarGroup::Commands, {0, 0}},
        {"SaveBtn", ToolbarGroup::Commands, {1, 1}},
        {"InfoBtn", ToolbarGroup::Commands, {2, 1}},
    };
    for (const Case& c : cases) {
        std::optional<ToolbarCell> found;
        for (int i = 0; i < FacesIn(c.group); ++i)
            if (std::string_view(FaceAt(c.group, i).Button) == c.button) found = CellOf(c.group, i);
        ASSERT_TRUE(found) << c.button;
        EXPECT_EQ(found->Row, TopRowOf(c.group) + c.inGroup.Row) << c.button;
        EXPECT_EQ(found->Column, c.inGroup.Column) << c.button;
    }
}

// Whether a code names a tool. No default: a new code makes the compiler ask for
// it here, and then the test below asks for its row.
bool NamesATool(ToolCodes code) {
    switch (code) {
    case ToolCodes::None:
        return false;
    case ToolCodes::Pen:
    case ToolCodes::Eraser:
    case ToolCodes::Line:
    case ToolCodes::Rectangle:
    case ToolCodes::Arrow:
    case ToolCodes::Text:
    case ToolCodes::Check:
    case ToolCodes::Cross:
    case ToolCodes::DoubleArrow:
    case ToolCodes::Ellipse:
        return true;
    }
    return false;
}

// A name or shortcut used twice would make one control unreachable (the button
// and menu item maps keep one of them, Qt runs no ambiguous shortcut); a stored
// code used twice would bring back another tool than the one saved.
TEST(ToolTable, EveryToolHasOneRowAndNoNameShortcutOrCodeIsTaken) {
    std::set<std::string> buttons, menuItems, shortcuts;
    auto add = [](std::set<std::string>& seen, const char* name) {
        EXPECT_TRUE(seen.insert(name).second) << name << " twice";
    };
    for (ToolbarGroup g : kToolbarGroups)
        for (int i = 0; i < ButtonsIn(g); ++i) {
            const ControlFace& face = FaceAt(g, i);
            add(buttons, face.Button);
            add(menuItems, face.MenuItem);
            add(shortcuts, face.Shortcut);
        }
    std::set<int> stored, menuPlaces;
    for (const auto& f : kToolFaces)
        EXPECT_TRUE(menuPlaces.insert(f.MenuPlace).second) << f.Face.MenuItem;
    for (const auto& t : kTools) {
        EXPECT_TRUE(stored.insert(t.Stored).second) << "stored code " << t.Stored << " twice";
        EXPECT_EQ(FindTool(t.Stored), &t);
        EXPECT_TRUE(NamesATool(t.ToolCode)) << t.Stored;
    }
    EXPECT_EQ(*menuPlaces.begin(), 0);
    EXPECT_EQ(*menuPlaces.rbegin(), int(kToolFaces.size()) - 1) << "a gap in the menu's places";
    for (int code = 0; code < 256; ++code) {
        const auto tool = static_cast<ToolCodes>(code);
        if (!NamesATool(tool)) continue;
        int rows = 0;
        for (const auto& t : kTools)
            rows += t.ToolCode == tool;
        EXPECT_EQ(rows, 1) << "tool code " << code;
        EXPECT_EQ(RowOf(tool)->ToolCode, tool);
    }
    EXPECT_EQ(RowOf(ToolCodes::None), nullptr);
}

// What the settings file holds must read back as the same choice in every
// version, and a code the tables add must be made part of the stored format.
TEST(ToolTable, StoredCodesKeepTheirTools) {
    for (const auto& golden : test::kStoredTools) {
        const ToolChoice* row = FindTool(golden.Code);
        ASSERT_NE(row, nullptr) << golden.Code;
        EXPECT_STREQ(kToolFaces[std::size_t(row - kTools.data())].Face.Button, golden.Button)
            << golden.Code;
    }
    for (const auto& t : kTools)
        EXPECT_TRUE(std::any_of(test::kStoredTools.begin(), test::kStoredTools.end(),
                                [&](const auto& golden) { return golden.Code == t.Stored; }))
            << "stored code " << t.Stored
            << " is new: add it to kStoredTools (tests/support/StoredFormat.h)";
    EXPECT_EQ(FindTool(0), nullptr);
    EXPECT_EQ(FindTool(test::UnusedToolCode()), nullptr);
}

TEST(ToolTable, StoredCodesKeepTheirWidthsAndColours) {
    ASSERT_EQ(kWidthSteps.size(), test::kStoredWidths.size())
        << "a width added or gone: kStoredWidths (tests/support/StoredFormat.h) says which";
    for (std::size_t i = 0; i < kWidthSteps.size(); ++i) {
        EXPECT_EQ(kWidthSteps[i].Step, test::kStoredWidths[i].Step);
        EXPECT_EQ(kWidthSteps[i].PenWidth, test::kStoredWidths[i].PenWidth)
            << test::kStoredWidths[i].Step;
    }
    ASSERT_EQ(kColours.size(), test::kStoredColours.size())
        << "a colour added or gone: kStoredColours (tests/support/StoredFormat.h) says which";
    for (std::size_t i = 0; i < kColours.size(); ++i) {
        const auto& golden = test::kStoredColours[i];
        EXPECT_EQ(kColours[i].Code, golden.Code);
        EXPECT_EQ(kColours[i].Color, golden.Color) << golden.Code;
        EXPECT_EQ(kColours[i].Mode, golden.Transparent ? pmMask : pmCopy) << golden.Code;
    }
}

} // namespace
} // namespace markora
