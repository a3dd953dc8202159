// SPDX-License-Identifier: MIT
// The About window as designed.
#include "aboutunt.h"
#include "forms/handler.h"
#include "forms/look.h"
#include "icon.h"
#include "text_label.h"
#include "version.h"

using namespace forms;

// Lays out the window in three groups: the authors' lines and the button directly on the form, and
// a panel on top with the title, the version and the framed icon. The text labels go through
// PlaceText, which gives them no size, so they rely on auto-sizing to fit their captions.
TAbout::TAbout() {
  SetName(QStringLiteral("About"));
  SetCaption(QStringLiteral("Sobre o Dorvanta"));
  SetFont(TFont(QStringLiteral("MS Sans Serif"), -11));
  SetColor(clBtnFace);
  SetBorderStyle(bsDialog);
  SetPosition(179, 140);
  SetClientSize(369, 193);

  const TFont b(QStringLiteral("Futura Md BT"), -13);
  PlaceText(Label1, *this, 11, 104, b, QStringLiteral("Criado por:"));
  // Registration number, seven spaces, full name.
  PlaceText(Label2, *this, 29, 130, b, QStringLiteral("21.407-3       Aurélio Fontoura Damasceno"));
  PlaceText(Label3, *this, 29, 146, b, QStringLiteral("21.588-0       Marina Quevedo Lins"));
  PlaceText(Label4, *this, 29, 162, b, QStringLiteral("22.013-9       Otávio Brandt Serrano"));

  Button1.SetParent(this);
  Button1.SetBounds(288, 160, 73, 25);
  Button1.SetCaption(QStringLiteral("&Voltar"));
  Button1.OnClick = Handler(this, &TAbout::Button1Click);

  Panel2.SetParent(this);
  Panel2.SetBounds(8, 8, 353, 73);
  Panel2.SetBevelInner(bvLowered);

  // The version macro must expand to a string literal, as QStringLiteral builds its text at
  // compile time.
  PlaceText(Label6, Panel2, 83, 48, TFont(QStringLiteral("Futura Md BT"), 16, fsBold),
            QStringLiteral("Versão: ") + QStringLiteral(DORVANTA_SHORT_VERSION));
  PlaceText(Label5, Panel2, 79, 8, TFont(QStringLiteral("Arial Black"), -24, fsBold),
            QStringLiteral("Dorvanta"));

  // The frame sits in the panel with 8 pixels to spare above and below: 8 + 57 + 8 = 73.
  PictureFrame.SetParent(&Panel2);
  PictureFrame.SetBorderStyle(bsSingle);
  PictureFrame.SetBounds(8, 8, 57, 57);
  PictureFrame.SetBevelInner(bvLowered);

  Image1.SetParent(&PictureFrame);
  Image1.SetBounds(-4, -4, 57, 57);
  // The icon is 32 x 32 in a 57 x 57 box, so centring leaves about 12 pixels on each side.
  Image1.SetCenter(true);
  Image1.SetPicture(ApplicationIcon());
}
