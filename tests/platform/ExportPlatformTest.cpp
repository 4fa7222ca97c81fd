/*
 * Checks the Qt side of exporting a picture: save dialog, message boxes, wait cursor and
 * clipboard. A modal window holds the test inside its own event loop, so a test queues a zero
 * timer before opening one; the timer's code then runs within that loop, operates the window and
 * closes it. Results are compared after the blocking call has returned.
 */
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "platform/SaveDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <vector>

using namespace markora;

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the test of the same name. RunWith is no slot and so is not run by itself.
class ExportPlatformTest : public QObject {
    Q_OBJECT

  private:
    // Runs `whileOpen` once the dialog is up, then Execute's result.
    std::optional<std::string> RunWith(QtSaveDialog& dialog,
                                       std::function<void(QFileDialog*)> whileOpen) {
        // Has to be queued before Execute, which returns only when the dialog is closed. Holding
        // the dialog by reference works because the timer fires while Execute is still running.
        QTimer::singleShot(0, [&dialog, whileOpen] {
            QFileDialog* d = dialog.Dialog();
            // Keeps handling events until the window shows, in case the timer fires before that.
            QTRY_VERIFY(d->isVisible());
            whileOpen(d);
        });
        return dialog.Execute();
    }

  private slots:
    // Descriptions and patterns alternate between the bars, so "Text|*.txt;*.log" is one filter
    // and not two.
    void filtersFromWindowsStyleFilter_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("saveDialogFilter")
            << QString::fromUtf8(QtSaveDialog::kDefaultFilter)
            << QStringList{"PNG (*.png)", "JPEG (*.jpg)", "Bitmap (*.bmp)", "Alle Dateien (*.*)"};
        // A description without patterns gets them; several patterns are joined by blanks.
        QTest::newRow("plainDescriptionSeveralPatterns")
            << QStringLiteral("Text|*.txt;*.log") << QStringList{"Text (*.txt *.log)"};
    }
    void filtersFromWindowsStyleFilter() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(NameFiltersFromDialogFilter(filter), expected);
    }

    void dialogStartsWithItsSettings() {
        QtSaveDialog dialog;
        QFileDialog* d = dialog.Dialog();
        // German is the state before ApplyTexts was ever called.
        QCOMPARE(d->windowTitle(), QStringLiteral("Bildschirminhalt speichern"));
        QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(d->defaultSuffix(), QStringLiteral("jpg"));
        // The other tests operate Qt's own widgets and look for its QMessageBox; a native dialog
        // need not offer either.
        QVERIFY(d->testOption(QFileDialog::DontUseNativeDialog));
        // A double negative: the question before overwriting stays on, which
        // existingFileIsConfirmedByTheDialog depends on.
        QVERIFY(!d->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(d->selectedNameFilter(), QStringLiteral("PNG (*.png)"));
        // The pointer was fetched before the switch, so this also shows that the texts change on
        // the existing dialog.
        dialog.ApplyTexts(Language::English);
        QCOMPARE(d->windowTitle(), QStringLiteral("Save screen"));
        dialog.ApplyTexts(Language::German);
        QCOMPARE(d->windowTitle(), QStringLiteral("Bildschirminhalt speichern"));
    }

    // The selected filter is still PNG here, as a new dialog starts with it, yet the name becomes
    // Shot.jpg: the default suffix decides, not the filter.
    void nameWithoutExtensionGetsJpg() {
        QTemporaryDir dir;
        QtSaveDialog dialog;
        const auto name = RunWith(dialog, [&](QFileDialog* d) {
            d->selectFile(dir.filePath("Shot"));
            // QFileDialog makes accept() protected, so it is called by name through the
            // meta-object. Being virtual, it still runs the file dialog's version, which adds the
            // suffix and asks before overwriting.
            QMetaObject::invokeMethod(d, "accept");
        });
        QVERIFY(name.has_value());
        QCOMPARE(QString::fromStdString(*name), dir.filePath("Shot.jpg"));
    }

    // One dialog object is used three times: accepted, cancelled, then opened again to see what it
    // offers. A new object for each use would have nothing to remember.
    void remembersLastSuccessfulNameAndType() {
        QTemporaryDir dir;
        QtSaveDialog dialog;
        const auto first = RunWith(dialog, [&](QFileDialog* d) {
            // Differs from the initial PNG, so a remembered type can be told from a fresh start.
            d->selectNameFilter(QStringLiteral("Bitmap (*.bmp)"));
            d->selectFile(dir.filePath("Shot.bmp"));
            QMetaObject::invokeMethod(d, "accept");
        });
        QCOMPARE(QString::fromStdString(first.value()), dir.filePath("Shot.bmp"));

        // A cancelled use with other choices does not replace the remembered ones.
        QString filterAtOpen, fileAtOpen;
        const auto cancelled = RunWith(dialog, [&](QFileDialog* d) {
            // Read before anything is changed, because these two lines record what the dialog
            // offered on opening.
            filterAtOpen = d->selectedNameFilter();
            fileAtOpen = d->selectedFiles().value(0);
            d->selectNameFilter(QStringLiteral("PNG (*.png)"));
            d->selectFile(dir.filePath("Other.png"));
            d->reject();
        });
        QVERIFY(!cancelled.has_value());
        QCOMPARE(filterAtOpen, QStringLiteral("Bitmap (*.bmp)"));
        QCOMPARE(fileAtOpen, dir.filePath("Shot.bmp"));

        // The second use only showed that the first one was remembered. This one shows that
        // Other.png and the PNG filter, chosen before the cancel, left no trace.
        const auto third = RunWith(dialog, [&](QFileDialog* d) {
            filterAtOpen = d->selectedNameFilter();
            fileAtOpen = d->selectedFiles().value(0);
            d->reject();
        });
        QCOMPARE(filterAtOpen, QStringLiteral("Bitmap (*.bmp)"));
        QCOMPARE(fileAtOpen, dir.filePath("Shot.bmp"));
    }

    void existingFileIsConfirmedByTheDialog() {
        QTemporaryDir dir;
        QFile existing(dir.filePath("Shot.png"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        QtSaveDialog dialog;
        bool asked = false;
        const auto name = RunWith(dialog, [&](QFileDialog* d) {
            // Queued before accept() for the same reason as in RunWith: the overwrite question
            // blocks inside accept() until it is answered.
            QTimer::singleShot(0, [&] {
                QMessageBox* box = nullptr;
                // While the file dialog itself is still the active modal window the cast gives
                // null, and the macro tries again.
                QTRY_VERIFY((box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) !=
                            nullptr);
                asked = true;
                box->button(QMessageBox::Yes)->click();
            });
            d->selectFile(dir.filePath("Shot.png"));
            QMetaObject::invokeMethod(d, "accept");
        });
        // Without this check a dialog that overwrote silently would pass, since it returns the
        // same name.
        QVERIFY(asked);
        QCOMPARE(QString::fromStdString(name.value()), dir.filePath("Shot.png"));
    }

    void messageBoxes_data() {
        QTest::addColumn<bool>("ownMessage");
        QTest::addColumn<QString>("caption");
        QTest::newRow("errorBoxSaysFehler") << true << QStringLiteral("Fehler");
        QTest::newRow("commandErrorCarriesTheApplicationTitle")
            << false << QStringLiteral("Markora");
    }
    void messageBoxes() {
        QFETCH(bool, ownMessage);
        QFETCH(QString, caption);
        // Has to be set before the box opens, as the second row expects it for the caption.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Markora"));
        QWidget toolWindow;
        toolWindow.setGeometry(10, 10, 120,
                               60); // far from the centre, which the box must not follow
        toolWindow.show();
        QtMessages messages(&toolWindow);
        QMessageBox* seen = nullptr;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QPoint centre;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY((seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) !=
                        nullptr);
            // Everything is copied while the box is open. Afterwards the pointer is only compared
            // with null, since the box may be gone by then.
            title = seen->windowTitle();
            text = seen->text();
            icon = seen->icon();
            centre = seen->frameGeometry().center();
            // Closes the box; until then the Show call below does not return.
            seen->button(QMessageBox::Ok)->click();
        });
        if (ownMessage)
            messages.ShowErrorBox(
                "Speichern fehlgeschlagen wegen ungültiger Dateinamenserweiterung.");
        else
            messages.ShowApplicationError("Stream-Write-Fehler.");
        QVERIFY(seen != nullptr);
        QCOMPARE(title, caption);
        QCOMPARE(text,
                 ownMessage
                     ? QStringLiteral(
                           "Speichern fehlgeschlagen wegen ungültiger Dateinamenserweiterung.")
                     : QStringLiteral("Stream-Write-Fehler."));
        QCOMPARE(icon, QMessageBox::Critical);
        // The centre of the whole screen, including any area that panels occupy.
        const QPoint screenCentre = toolWindow.screen()->geometry().center();
        // The length adds both axes, so a box one pixel off in each direction passes (1 + 1 = 2)
        // and one three pixels off in a single direction fails. Centres are whole pixels, so
        // rounding needs this slack.
        QVERIFY2((centre - screenCentre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("box centre %1,%2 screen centre %3,%4")
                                .arg(centre.x())
                                .arg(centre.y())
                                .arg(screenCentre.x())
                                .arg(screenCentre.y())));
    }

    void waitCursorComesAndGoes() {
        QtWaitCursor cursor;
        cursor.Show();
        QVERIFY(QGuiApplication::overrideCursor() != nullptr);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        cursor.Hide();
        // Override cursors form a stack, so null means that Hide removed what Show had put there
        // and nothing else is left.
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void clipboardHoldsTheWholePicture() {
        // The stride counts pixels, not bytes: each row holds 5 picture pixels and 3 of padding.
        // Code that took the width for the stride would start row 1 at index 5, inside the
        // padding, and bring in the marker colour.
        const int width = 5, height = 3, stride = 8;
        std::vector<Pixel> pixels(stride * height, 0xffde00adu); // past each row: a marker colour
        // Each colour tells its place, and the factors stay within a byte: the last pixel (4, 2)
        // has red 160, green 180 and blue 7.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[y * stride + x] = 0xff000000u | Pixel(x * 40) << 16 | Pixel(y * 90) << 8 | 7;
        PixelView view;
        view.Pixels = pixels.data();
        view.Width = width;
        view.Height = height;
        view.Stride = stride;
        QtClipboard clipboard;
        clipboard.PutPicture(view);
        // The clipboard may hand back another format. RGB32 pixels read back with alpha 0xff,
        // which matches the alpha written above.
        const QImage image =
            QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), QSize(width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                QCOMPARE(image.pixel(x, y), QRgb(pixels[y * stride + x]));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(ExportPlatformTest)
#include "ExportPlatformTest.moc"
