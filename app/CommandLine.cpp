#include "app/CommandLine.h"

#include <QCommandLineParser>

namespace markora {

namespace {

struct Options {
    QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption Version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};
    QCommandLineOption Toggle{
        QStringLiteral("toggle"),
        QStringLiteral("Freeze the screen in the running Markora, or show the live\n"
                       "screen again if it is frozen (as F9 does there). Without a\n"
                       "running Markora, start one with the screen frozen.")};
};

void AddOptions(QCommandLineParser& parser, const Options& o) {
    // Long options need two dashes; "-toggle" would read as -t -o -g ... and be
    // refused rather than guessed at.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOption(o.Help);
    parser.addOption(o.Version);
    parser.addOption(o.Toggle);
}

// The options QApplication takes for itself, with one dash or two. A session
// manager restores a program with "-session <id>", and users pass "-platform"
// or "-style": they are Qt's business, not unknown options.
QStringList WithoutQtOptions(const QStringList& arguments) {
    static const QStringList withValue = {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
        QStringLiteral("display"),         QStringLiteral("geometry"),
        QStringLiteral("style"),           QStringLiteral("stylesheet"),
        QStringLiteral("title"),           QStringLiteral("name")};
    static const QStringList flags = {QStringLiteral("reverse"),     QStringLiteral("nograb"),
                                      QStringLiteral("dograb"),      QStringLiteral("sync"),
                                      QStringLiteral("widgetcount"), QStringLiteral("testability")};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        QString name = a;
        if (name.startsWith(QLatin1String("--")))
            name.remove(0, 2);
        else if (name.startsWith(u'-'))
            name.remove(0, 1);
        else
            name.clear();
        if (i > 0 && withValue.contains(name)) {
            ++i; // its value goes with it
            continue;
        }
        if (i > 0 && flags.contains(name)) continue;
        kept << a;
    }
    return kept;
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    Options o;
    AddOptions(parser, o);
    const QString usageHint = QStringLiteral(" Try 'markora --help'.");
    if (!parser.parse(WithoutQtOptions(arguments)))
        return {StartAction::Fail, QStringLiteral("markora: ") + parser.errorText() + usageHint};
    // Help and version answer even when other options come along, so a user who
    // asks gets an answer rather than a started program.
    if (parser.isSet(o.Help)) return {StartAction::ShowHelp, {}};
    if (parser.isSet(o.Version)) return {StartAction::ShowVersion, {}};
    if (!parser.positionalArguments().isEmpty())
        return {StartAction::Fail, QStringLiteral("markora: unexpected argument '") +
                                       parser.positionalArguments().constFirst() + u'\'' + u'.' +
                                       usageHint};
    if (parser.isSet(o.Toggle)) return {StartAction::Toggle, {}};
    return {};
}

QString CommandLineHelp(const QString& helpDocument) {
    const Options o;
    QString text = QStringLiteral(
        "Usage: markora [--toggle]\n"
        "Freeze the screen and draw on it: mark, underline, print, save or copy it.\n"
        "\n"
        "Options:\n");
    // Our own layout rather than QCommandLineParser::helpText(), which needs the
    // application object and so a display.
    for (const QCommandLineOption& option : {o.Help, o.Version, o.Toggle}) {
        QStringList names;
        for (const QString& name : option.names())
            names << (name.size() == 1 ? u'-' + name : QStringLiteral("--") + name);
        QString description = option.description();
        description.replace(u'\n', QStringLiteral("\n      "));
        text +=
            QStringLiteral("  %1\n      %2\n").arg(names.join(QStringLiteral(", ")), description);
    }
    text += QStringLiteral("\nKeys: F9 freezes the screen and brings it back; F1 shows the\n"
                           "info box with the settings.\n\nHelp document: ") +
            helpDocument + u'\n';
    return text;
}

} // namespace markora
