#pragma once

#include "common/Language.h"
#include "output/ExportPorts.h"
#include "output/PrintJob.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;

namespace markora {

class TBitBtn2;
class TNumEditQ;

// The print dialog: margins, width and height of the printout in centimetres, the
// ratio lock that keeps the picture's proportions while the user types, the
// printer line and the printer setup. Once made it lives hidden to the end of
// the program, so the typed values stay from one use to the next.
class TDruckForm : public QDialog {
    Q_OBJECT
  public:
    using PictureSource = std::function<QImage()>;

    TDruckForm(std::unique_ptr<IPrinter> printer, std::unique_ptr<IMessageWindow> wait,
               std::unique_ptr<IMessages> messages, PictureSource picture,
               QWidget* parent = nullptr);
    ~TDruckForm() override;

    TNumEditQ* LiRandEdit() const { return liRandEdit_; }
    TNumEditQ* ObRandEdit() const { return obRandEdit_; }
    TNumEditQ* BreiteEdit() const { return breiteEdit_; }
    TNumEditQ* HoeheEdit() const { return hoeheEdit_; }
    QCheckBox* SeitRatio() const { return seitRatio_; }
    TBitBtn2* DruckBtn() const { return druckBtn_; }
    TBitBtn2* AbbrBtn() const { return abbrBtn_; }
    TBitBtn2* DrEinrBtn() const { return drEinrBtn_; }
    QLabel* DruckerInfo() const { return druckerInfo_; }
    double PictureRatio() const { return pictureRatio_; }

    // Puts the dialog's texts in the language on its caption and controls; the
    // "cm" labels read the same in both, and the printer line is the printer's.
    void ApplyTexts(Language language);

    void FormActivate();
    void ShowPrinterInfo();
    void SeitRatioClick();
    void BreiteEditChange();
    void HoeheEditChange();
    void DrEinrBtnClick();
    void DruckBtnClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormCreate();
    PrintFieldsCm Fields() const;

    std::unique_ptr<IPrinter> printer_;
    std::unique_ptr<IMessageWindow> wait_;
    std::unique_ptr<IMessages> messages_;
    PictureSource picture_;
    PrintJob job_;
    double pictureRatio_ = 0;

    TNumEditQ* liRandEdit_ = nullptr;
    TNumEditQ* obRandEdit_ = nullptr;
    TNumEditQ* breiteEdit_ = nullptr;
    TNumEditQ* hoeheEdit_ = nullptr;
    QCheckBox* seitRatio_ = nullptr;
    QGroupBox* posGroupBox_ = nullptr;
    QGroupBox* druckerGroupBox_ = nullptr;
    QLabel* liRandLab_ = nullptr;
    QLabel* obRandLab_ = nullptr;
    QLabel* breiteLab_ = nullptr;
    QLabel* hoeheLab_ = nullptr;
    TBitBtn2* druckBtn_ = nullptr;
    TBitBtn2* abbrBtn_ = nullptr;
    TBitBtn2* drEinrBtn_ = nullptr;
    QLabel* druckerInfo_ = nullptr;
};

} // namespace markora
