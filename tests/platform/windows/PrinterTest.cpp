// The printer on the Windows print system: the border the job measures from
// the paper's edge, a printer of the test prefix's own on Wine's PostScript
// driver, and a prefix with no printer, where every way to print ends in the
// message and nothing else.
#include "platform/Printer.h"
#include "output/PrintJob.h"
#include "platform/windows/PrinterOrigin.h"

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>

#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

namespace markora {
namespace {

struct OriginCase {
    const char* Name;
    QMarginsF Margins; // the device's minimum margins, as Qt reads them
    QPageLayout::Unit Unit;
    int DpiX, DpiY;
    PrinterDeviceCaps Expected;
};

class BorderFromLayout : public ::testing::TestWithParam<OriginCase> {};

TEST_P(BorderFromLayout, InTheDevicesPixelsOnEachAxis) {
    const OriginCase& c = GetParam();
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, c.Margins, c.Unit);
    const PrinterDeviceCaps caps = WindowsDeviceCaps(layout, c.DpiX, c.DpiY);
    EXPECT_EQ(caps.LogPixelsX, c.Expected.LogPixelsX);
    EXPECT_EQ(caps.LogPixelsY, c.Expected.LogPixelsY);
    EXPECT_EQ(caps.PhysicalOffsetX, c.Expected.PhysicalOffsetX);
    EXPECT_EQ(caps.PhysicalOffsetY, c.Expected.PhysicalOffsetY);
}

// Qt keeps the minimum margins in points: PHYSICALOFFSETX x 72 / LOGPIXELSX.
INSTANTIATE_TEST_SUITE_P(
    Printers, BorderFromLayout,
    ::testing::Values(
        // 100 px at 600 dpi: 12 pt
        OriginCase{
            "border100At600", {12, 12, 12, 12}, QPageLayout::Point, 600, 600, {600, 600, 100, 100}},
        // 167 px at 1200 dpi: 10.02 pt, which is no whole number of anything
        OriginCase{"border167At1200",
                   {10.02, 10.02, 10.02, 10.02},
                   QPageLayout::Point,
                   1200,
                   1200,
                   {1200, 1200, 167, 167}},
        // 200 x 100 px on a device of 1200 x 600 dpi: 12 pt on both sides; Qt's
        // resolution() would be 600 for both axes
        OriginCase{
            "wideDots", {12, 12, 12, 12}, QPageLayout::Point, 1200, 600, {1200, 600, 200, 100}},
        OriginCase{
            "borderless", {0, 0, 0, 0}, QPageLayout::Millimeter, 300, 300, {300, 300, 0, 0}}),
    [](const ::testing::TestParamInfo<OriginCase>& info) { return std::string(info.param.Name); });

// The job's own arithmetic on top: a 600 dpi printer with a border of 100 x 100
// pixels puts the picture's corner at 208, 138 in 0.1 mm from the printable
// area's corner.
TEST(BorderFromLayout, GivesTheJobsRectangle) {
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {12, 12, 12, 12},
                             QPageLayout::Point);
    PrintUnits units = PrintFieldsToUnits({2.5L, 1.8L, 16.0L, 12.8L});
    CompensatePrinterOffset(WindowsDeviceCaps(layout, 600, 600), units.Left, units.Top);
    EXPECT_EQ(PrintTargetRect(units), (TRect{208, 138, 1808, 1418}));
}

struct NoWait final : IMessageWindow {
    void ShowMessageText(const QString&) override {}
    void Hide() override {}
};

std::string ErrorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const PrintError& e) {
        return e.what();
    }
    return "(no error)";
}

// A printer of the test's own on Wine's PostScript driver, made as an
// installer makes one: its description's printable area starts 12 pt from the
// left and 24 pt from the top of A4 (842 - 818), at 600 dpi 100 and 200 device
// pixels, so that the two axes cannot be mistaken for each other.
constexpr char kTestPpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*Manufacturer: "Markora"
*ModelName: "Markora Test Printer"
*NickName: "Markora Test Printer"
*ShortNickName: "Markora Test"
*PCFileName: "MARKORA.PPD"
*LanguageLevel: "2"
*ColorDevice: True
*DefaultColorSpace: RGB
*DefaultResolution: 600dpi
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4/A4: "12 24 583 818"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
)ppd";
constexpr const wchar_t* kTestPrinter = L"Laser";
constexpr const wchar_t* kTestDriver = L"Markora Test Driver";

class WinePrinter : public ::testing::Test {
  protected:
    // Without its description the driver cannot make the printer's device context.
    virtual bool Described() const { return true; }
    // Wine's spooler writes a job for a port that is a Unix path into that file.
    virtual std::wstring Port() const { return L"LPT1:"; }
    void SetUp() override {
        wchar_t folder[MAX_PATH] = {};
        DWORD needed = 0;
        ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder),
                                               sizeof folder, &needed));
        const std::wstring versionFolder = std::wstring(folder) + L"\\3";
        CreateDirectoryW(versionFolder.c_str(), nullptr);
        ppd_ = versionFolder + L"\\markora-test.ppd";
        if (Described()) {
            HANDLE file =
                CreateFileW(ppd_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            DWORD written = 0;
            WriteFile(file, kTestPpd, sizeof kTestPpd - 1, &written, nullptr);
            CloseHandle(file);
        }

        DRIVER_INFO_3W driver{};
        driver.cVersion = 3;
        driver.pName = const_cast<wchar_t*>(kTestDriver);
        driver.pEnvironment = const_cast<wchar_t*>(L"Windows x64");
        driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
        driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
        driver.pDataFile = const_cast<wchar_t*>(L"markora-test.ppd");
        driver.pDefaultDataType = const_cast<wchar_t*>(L"RAW");
        driver.pDependentFiles = const_cast<wchar_t*>(L"\0");
        driver.pMonitorName = const_cast<wchar_t*>(L"");
        ASSERT_TRUE(
            AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES))
            << GetLastError();
        PRINTER_INFO_2W info{};
        info.pPrinterName = const_cast<wchar_t*>(kTestPrinter);
        const std::wstring port = Port();
        info.pPortName = const_cast<wchar_t*>(port.c_str());
        info.pDriverName = const_cast<wchar_t*>(kTestDriver);
        info.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
        info.pDatatype = const_cast<wchar_t*>(L"RAW");
        HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
        ASSERT_NE(printer, nullptr) << GetLastError();
        ClosePrinter(printer);
        ASSERT_TRUE(SetDefaultPrinterW(kTestPrinter));
    }
    void TearDown() override {
        HANDLE printer = nullptr;
        if (OpenPrinterW(const_cast<wchar_t*>(kTestPrinter), &printer, nullptr)) {
            DeletePrinter(printer);
            ClosePrinter(printer);
        }
        DeletePrinterDriverW(nullptr, nullptr, const_cast<wchar_t*>(kTestDriver));
        DeleteFileW(ppd_.c_str());
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER,
                          L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", 0,
                          KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, L"Device");
            RegCloseKey(key);
        }
    }
    std::wstring ppd_;
};

// A printer named Laser on the port LPT1:, as the print dialog's line names it.
TEST_F(WinePrinter, PrinterLineNamesTheDefaultAndItsPort) {
    QtPrinter printer;
    const PrinterIdentity current = printer.Current();
    EXPECT_FALSE(current.Unanswered);
    EXPECT_EQ(current.DriverName, QString::fromWCharArray(kTestDriver));
    EXPECT_EQ(PrinterLine(current.DeviceName.toStdString(), current.Port.toStdString()),
              "Laser an LPT1:");
}

// What the job measures from is what GDI reports for the same printer.
TEST_F(WinePrinter, BorderIsTheDevicesPhysicalOffset) {
    HDC dc = CreateDCW(nullptr, kTestPrinter, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    const PrinterDeviceCaps gdi{GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY),
                                GetDeviceCaps(dc, PHYSICALOFFSETX),
                                GetDeviceCaps(dc, PHYSICALOFFSETY)};
    DeleteDC(dc);
    EXPECT_EQ(gdi.LogPixelsX, 600);
    EXPECT_EQ(gdi.PhysicalOffsetX, 100);
    EXPECT_EQ(gdi.PhysicalOffsetY, 200);

    QtPrinter printer;
    printer.BeginDoc(QString());
    const PrinterDeviceCaps caps = printer.DeviceCaps();
    printer.Abort();
    EXPECT_EQ(caps.LogPixelsX, gdi.LogPixelsX);
    EXPECT_EQ(caps.LogPixelsY, gdi.LogPixelsY);
    EXPECT_EQ(caps.PhysicalOffsetX, gdi.PhysicalOffsetX);
    EXPECT_EQ(caps.PhysicalOffsetY, gdi.PhysicalOffsetY);
}

// A driver that cannot make the printer's device context (its description is
// missing): the job cannot start, and the next one is free to try again.
class UndescribedPrinter : public WinePrinter {
    bool Described() const override { return false; }
};

TEST_F(UndescribedPrinter, JobThatCannotStartGivesItsMessage) {
    QtPrinter printer;
    NoWait wait;
    PrintJob job(printer, wait);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(ErrorOf([&] {
                      job.Run([] { return PrintFieldsCm{2.5L, 1.8L, 16, 12}; }, picture);
                  }),
                  kJobNotStartedError);
}

// A whole job on a printer whose port is a file: the page as the driver
// describes it, in PostScript, where the check of the printed picture's place
// on the paper (test_windows_printed_page) reads it. Run alone it only checks
// that the page was written.
class FilePrinter : public WinePrinter {
  protected:
    FilePrinter() {
        wchar_t given[MAX_PATH] = {};
        if (GetEnvironmentVariableW(L"MARKORA_PRINTED_PAGE", given, MAX_PATH) > 0) {
            port_ = given;
            kept_ = true;
            return;
        }
        // Beside the test program, whose Windows path is the Unix one behind Z:.
        wchar_t program[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, program, MAX_PATH);
        std::wstring path(program);
        path = path.substr(0, path.rfind(L'\\') + 1) + L"printed-page-" +
               std::to_wstring(GetCurrentProcessId()) + L".ps";
        if (path.rfind(L"Z:", 0) == 0) path.erase(0, 2);
        for (wchar_t& c : path)
            if (c == L'\\') c = L'/';
        port_ = path;
    }
    std::wstring Port() const override { return port_; }
    std::wstring port_;
    bool kept_ = false;
};

TEST_F(FilePrinter, PrintsThePictureOnOnePage) {
    QtPrinter printer;
    NoWait wait;
    PrintJob job(printer, wait);
    // 2,5 cm from the left, 1,8 cm from the top, 16 x 12 cm; a picture of one
    // colour, which the check finds on the page.
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 0));
    EXPECT_EQ(ErrorOf([&] {
                  job.Run([] { return PrintFieldsCm{2.5L, 1.8L, 16, 12}; }, picture);
              }),
              "(no error)");
    const std::wstring page = L"Z:" + port_;
    HANDLE file = CreateFileW(page.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "no page at the port";
    char start[4] = {};
    DWORD read = 0;
    ReadFile(file, start, sizeof start, &read, nullptr);
    CloseHandle(file);
    EXPECT_EQ(std::string(start, read), "%!PS");
    if (!kept_) DeleteFileW(page.c_str());
}

struct NoPrinterCase {
    const char* Name;
    const wchar_t* DefaultEntry; // the user's default as the registry keeps it; none: nothing
};

class NoPrinter : public ::testing::TestWithParam<NoPrinterCase> {
  protected:
    static constexpr const wchar_t* kKey =
        L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
    void SetUp() override {
        DWORD needed = 0, count = 0;
        EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0,
                      &needed, &count);
        ASSERT_EQ(needed, 0u) << "the test prefix has a printer; these cases need one without";
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key_, nullptr),
                  ERROR_SUCCESS);
        const wchar_t* entry = GetParam().DefaultEntry;
        if (entry)
            RegSetValueExW(key_, L"Device", 0, REG_SZ, reinterpret_cast<const BYTE*>(entry),
                           DWORD((wcslen(entry) + 1) * sizeof(wchar_t)));
        else
            RegDeleteValueW(key_, L"Device");
    }
    void TearDown() override {
        if (!key_) return;
        RegDeleteValueW(key_, L"Device");
        RegCloseKey(key_);
    }
    HKEY key_ = nullptr;
};

TEST_P(NoPrinter, EveryWayEndsInTheMessage) {
    QtPrinter printer;
    const PrinterIdentity current = printer.Current();
    EXPECT_TRUE(current.DeviceName.isEmpty()) << current.DeviceName.toStdString();
    EXPECT_FALSE(current.Unanswered);
    EXPECT_EQ(PrinterLine(current.DeviceName.toStdString(), current.Port.toStdString()),
              "- Kein Drucker -");

    NoWait wait;
    PrintJob job(printer, wait);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    EXPECT_EQ(ErrorOf([&] {
                  job.Run([] { return PrintFieldsCm{2.5L, 1.8L, 16, 12}; }, picture);
              }),
              kNoPrinterError);
    EXPECT_FALSE(job.Running());
    EXPECT_EQ(ErrorOf([&] { printer.BeginDoc(QString()); }), kNoPrinterError);
    // Without a dialog: Qt's shows nothing at all for a printer it cannot open.
    EXPECT_EQ(ErrorOf([&] { printer.Setup(nullptr); }), kNoPrinterError);
    // Nothing was left open that would make the next job "busy".
    EXPECT_EQ(ErrorOf([&] { printer.BeginDoc(QString()); }), kNoPrinterError);
}

INSTANTIATE_TEST_SUITE_P(Prefix, NoPrinter,
                         ::testing::Values(NoPrinterCase{"noDefault", nullptr},
                                           // a default kept after its printer was deleted
                                           NoPrinterCase{"defaultOfADeletedPrinter",
                                                         L"Laser,winspool,LPT1:"}),
                         [](const ::testing::TestParamInfo<NoPrinterCase>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
} // namespace markora
