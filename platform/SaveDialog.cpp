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

QtSaveDialog::QtSaveDialog(QWidget* parent) : dialog_(std::make_unique<QFileDialog>(parent)) {
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog_->setWindowTitle(QString::fromUtf8(kDefaultTitle));
    dialog_->setNameFilters(NameFiltersFromDialogFilter(QString::fromUtf8(kDefaultFilter)));
    dialog_->setDefaultSuffix(QString::fromUtf8(kDefaultExt));
    lastFilter_ = dialog_->nameFilters().value(0);
}

QtSaveDialog::~QtSaveDialog() = default;

void QtSaveDialog::SetTitle(const QString& title) {
    dialog_->setWindowTitle(title);
}

QString QtSaveDialog::Title() const {
    return dialog_->windowTitle();
}

std::optional<std::string> QtSaveDialog::Execute() {
    // A cancelled use may have changed name and type in the dialog; the next use
    // starts from the last successful one.
    dialog_->selectNameFilter(lastFilter_);
    dialog_->selectFile(lastFile_);
    if (dialog_->exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog_->selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
    lastFile_ = files.first();
    lastFilter_ = dialog_->selectedNameFilter();
    return lastFile_.toStdString();
}

} // namespace markora
