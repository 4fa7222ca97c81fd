/*
 * Checks that a command line leads to exactly one start action, with an error text only when that
 * action is Fail, and that the help text is complete and narrow enough for a terminal. The parsing
 * cases are rows of one table, each run as a test of its own through the same body. A new case
 * therefore needs only a new row.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace markora;

namespace {

struct ArgumentsCase {
    const char* name;
    QStringList arguments; // after the program's path
    StartAction action;
    // Must be a real piece of the message in a Fail row, as an empty string is found in any text;
    // the other rows leave it empty because it is not read for them.
    const char* errorMentions; // for Fail: a piece of the one-line error
};

class CommandLines : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLines, DecideTheStart) {
    const ArgumentsCase& c = GetParam();
    // The parser gets the program's path as its first element, as in argv, so the rows can list
    // just what the user typed.
    const CommandLine line =
        ParseCommandLine(QStringList{QStringLiteral("/usr/bin/markora")} + c.arguments);
    EXPECT_EQ(line.Action, c.action);
    // Branches on the expected action, not the parsed one: a row that should fail still has its
    // error text checked when the action comes out wrong.
    if (c.action == StartAction::Fail) {
        EXPECT_TRUE(line.Error.startsWith(QLatin1String("markora: "))) << line.Error.toStdString();
        EXPECT_TRUE(line.Error.contains(QLatin1String(c.errorMentions)))
            << line.Error.toStdString();
        EXPECT_FALSE(line.Error.contains(u'\n')) << "one line";
    } else {
        EXPECT_TRUE(line.Error.isEmpty());
    }
}

const QString S(const char* s) {
    return QString::fromLatin1(s);
}

// The last argument names each test after its row, giving
// Table/CommandLines.DecideTheStart/toggleTwice for example. Names must be unique and use only
// letters and digits, since googletest rejects duplicates, blanks and dashes.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLines,
    ::testing::Values(
        ArgumentsCase{"none", {}, StartAction::Run, ""},
        ArgumentsCase{"toggle", {S("--toggle")}, StartAction::Toggle, ""},
        ArgumentsCase{"toggleTwice", {S("--toggle"), S("--toggle")}, StartAction::Toggle, ""},
        ArgumentsCase{"help", {S("--help")}, StartAction::ShowHelp, ""},
        ArgumentsCase{"shortHelp", {S("-h")}, StartAction::ShowHelp, ""},
        ArgumentsCase{"version", {S("--version")}, StartAction::ShowVersion, ""},
        ArgumentsCase{"shortVersion", {S("-v")}, StartAction::ShowVersion, ""},
        // asking for help wins over everything else on the line
        ArgumentsCase{"helpWithToggle", {S("--toggle"), S("--help")}, StartAction::ShowHelp, ""},
        ArgumentsCase{
            "helpWithUnknown", {S("--help"), S("--frobnicate")}, StartAction::Fail, "frobnicate"},
        ArgumentsCase{"unknownLong", {S("--frobnicate")}, StartAction::Fail, "frobnicate"},
        ArgumentsCase{"unknownShort", {S("-x")}, StartAction::Fail, "'x'"},
        // one dash is a bundle of short options, not a long one
        ArgumentsCase{"toggleWithOneDash", {S("-toggle")}, StartAction::Fail, "Unknown option"},
        ArgumentsCase{"toggleWithValue", {S("--toggle=yes")}, StartAction::Fail, "toggle"},
        // Qt's own options belong to the application object, values and all
        ArgumentsCase{"sessionRestore", {S("-session"), S("10abc")}, StartAction::Run, ""},
        ArgumentsCase{"platformAndToggle",
                      {S("--platform"), S("xcb"), S("--toggle")},
                      StartAction::Toggle,
                      ""},
        ArgumentsCase{"qtFlag", {S("-reverse")}, StartAction::Run, ""},
        ArgumentsCase{"strayArgument", {S("picture.png")}, StartAction::Fail, "picture.png"},
        ArgumentsCase{"strayAfterToggle", {S("--toggle"), S("now")}, StartAction::Fail, "now"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineHelp, NamesEveryOptionAndTheHelpDocument) {
    const QString help = CommandLineHelp(QStringLiteral("/usr/share/markora/Hilfe/hilfe-en.html"));
    for (const char* piece :
         {"--help", "--version", "--toggle", "F9", "/usr/share/markora/Hilfe/hilfe-en.html"})
        EXPECT_TRUE(help.contains(QLatin1String(piece))) << piece;
    // The limit includes the document's path: at 38 characters here, it leaves 41 for anything
    // else on its line.
    for (const QString& line : help.split(u'\n'))
        EXPECT_LE(line.size(), 79) << "fits a terminal: " << line.toStdString();
}

} // namespace
