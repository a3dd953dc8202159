// SPDX-License-Identifier: MIT
// The Objectives window as designed. The text runs on from one label to the next, double spaces
// and the hyphen of "joga-" included.
#include "forms/handler.h"
#include "forms/look.h"
#include "objeunit.h"
#include "text_label.h"

using namespace forms;

TObje::TObje() {
  SetName(QStringLiteral("Obje"));
  SetCaption(QStringLiteral("Objetivo do Jogo"));
  SetFont(TFont(QStringLiteral("MS Sans Serif"), -11));
  SetColor(clBtnFace);
  SetBorderStyle(bsSizeable);
  SetPosition(195, 106);
  SetOuterSize(361, 280);
  // Everything sits at fixed places while the border lets the user shrink the window, so scrolling
  // keeps the lower lines and the button within reach.
  SetAutoScroll(true);

  const TFont a(QStringLiteral("Arial Black"), -24, fsBold);
  const TFont b(QStringLiteral("Futura Md BT"), -13);
  PlaceText(Label5, *this, 39, 8, a, QStringLiteral("Dorvanta"));
  PlaceText(Label2, *this, 11, 56, b, QStringLiteral("Objetivo:"));
  PlaceText(Label1, *this, 11, 80, b,
            QStringLiteral("Você deve colocar 4 litros na garrafa maior  e 4  litros  na"));
  PlaceText(Label3, *this, 11, 96, b, QStringLiteral("garrafa média, seguindo as regras do jogo."));
  PlaceText(Label4, *this, 11, 120, b,
            QStringLiteral("Lembre-se: sempre que a água de uma  garrafa  for  joga-"));
  PlaceText(Label6, *this, 11, 136, b,
            QStringLiteral("da para outra garrafa, a água nunca ira por partes,  exeto"));
  PlaceText(Label7, *this, 11, 152, b,
            QStringLiteral("se a garrafa-destino estiver cheia antes disso."));
  PlaceText(Label8, *this, 123, 184, b, QStringLiteral("Boa sorte!!!"));
  // This has to follow the PlaceText calls, since ReadAsOne builds the spoken text from the
  // captions once; a caption changed later would leave that text stale. The labels go in reading
  // order, as the first one carries the whole paragraph.
  ReadAsOne({&Label1, &Label3});
  // Here "joga-" loses its hyphen and meets "da" without a space, which gives "jogada para outra
  // garrafa".
  ReadAsOne({&Label4, &Label6, &Label7});

  Button1.SetParent(this);
  Button1.SetBounds(112, 224, 113, 25);
  Button1.SetCaption(QStringLiteral("&Voltar"));
  Button1.OnClick = Handler(this, &TObje::Button1Click);
}
