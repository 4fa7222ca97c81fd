#include "platform/SaveDialog.h"

#include <QFileDialog>

namespace markora {

QStringList NameFiltersFromDialogFilter(const QString& filter) {
    // Qt reads the patterns from the parentheses of each shown entry, and the
    // entries are shown exactly as the filter names them. "Alle Dateien (*.*)"
    // lists only names with a dot, which loses nothing: only names ending in
    // .png, .jpg or .bmp can be saved anyway.
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('('))) {
            result << description;
        } else {
            // a description without patterns shows the filter's own
            QString patterns = parts[i + 1];
            patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
            result << QStringLiteral("%1 (%2)").arg(description, patterns.simplified());
        }
    }
    return result;
}

QtSaveDialog::QtSaveDialog(QWidget* parent)
    : parent_(parent), title_(QString::fromUtf8(kGermanTitle)),
      lastFilter_(NameFiltersFromDialogFilter(QString::fromUtf8(kDefaultFilter)).value(0)) {}

QtSaveDialog::~QtSaveDialog() = default;

QFileDialog* QtSaveDialog::Dialog() {
    if (dialog_) return dialog_.get();
    dialog_ = std::make_unique<QFileDialog>(parent_);
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog_->setWindowTitle(title_);
    dialog_->setNameFilters(NameFiltersFromDialogFilter(QString::fromUtf8(kDefaultFilter)));
    dialog_->setDefaultSuffix(QString::fromUtf8(kDefaultExt));
    return dialog_.get();
}

void QtSaveDialog::ApplyTexts(Language language) {
    title_ = QString::fromUtf8(language == Language::English ? kEnglishTitle : kGermanTitle);
    if (dialog_) dialog_->setWindowTitle(title_);
}

QString QtSaveDialog::Title() const {
    return title_;
}

std::optional<std::string> QtSaveDialog::Execute() {
    // A cancelled use may have changed name and type in the dialog; the next use
    // starts from the last successful one.
    QFileDialog* dialog = Dialog();
    dialog->selectNameFilter(lastFilter_);
    dialog->selectFile(lastFile_);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
    lastFile_ = files.first();
    lastFilter_ = dialog->selectedNameFilter();
    return lastFile_.toStdString();
}

} // namespace markora
