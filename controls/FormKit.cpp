/*
 * Sets up the font, text colour and push buttons that the forms have in common. ApplyFormLook
 * builds its font through FormFont.
 */
#include "controls/FormKit.h"

#include "controls/Buttons2.h"

#include <QPalette>
#include <QWidget>

namespace markora {

namespace {

QString FamilyOf(FormFace face) {
    switch (face) {
    case FormFace::Arial:
        return QStringLiteral("Arial");
    case FormFace::MsSansSerif:
        return QStringLiteral("MS Sans Serif");
    }
    // Reached only by a value outside the enum.
    return QStringLiteral("Arial");
}

} // namespace

QFont FormFont(int pixels, FormFace face) {
    QFont font(FamilyOf(face));
    font.setPixelSize(pixels);
    return font;
}

void ApplyFormLook(QWidget& form, const FormLook& look) {
    form.setFont(FormFont(look.Pixels, look.Face));
    if (!look.BlackText) return;
    // Changes a copy of the form's palette, so its other roles stay; setColor without a group
    // covers active, inactive and disabled alike.
    QPalette pal = form.palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    form.setPalette(pal);
}

TBitBtn2* MakeDialogButton(QWidget* form, const char* name, const QString& caption, int left,
                           int top, int width, int height) {
    // The form owns the button as its Qt parent and deletes it.
    auto* b = new TBitBtn2(form);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setGeometry(left, top, width, height);
    b->SetStyle3D(1);
    b->SetShadow(0);
    b->SetSelColor(clBlack);
    b->SetFontColor(clBlack);
    return b;
}

} // namespace markora
