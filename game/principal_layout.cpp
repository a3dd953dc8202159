// SPDX-License-Identifier: MIT
// The main window as designed: every component with its place, settings and handlers.
#include "forms/handler.h"
#include "forms/look.h"
#include "principal.h"

using namespace forms;

namespace {

// The three amount captions share one style.
void AmountCaption(TLabel& label, TWinControl& parent, int left, int top, const QString& caption) {
  label.SetParent(&parent);
  // The size has to stay fixed: a label sized to its text would no longer span 97 pixels, and the
  // captions that Muda changes would not stay centred over the bottle, which has the same left
  // edge and width.
  label.SetAutoSize(false);
  label.SetBounds(left, top, 97, 27);
  label.SetAlignment(taCenter);
  label.SetLayout(tlTop);
  label.SetFont(TFont(QStringLiteral("Futura Md BT"), -19, fsBold));
  label.SetParentColor(true);
  label.SetCaption(caption);
}

// The heights passed in follow the scale of 30 pixels a litre to within a pixel: 240 for 8 litres,
// 151 for 5 and 90 for 3. The tops let the bottles stand level: 40 + 240 and 190 + 90 make 280,
// 130 + 151 makes 281.
void Bottle(TPanel& bottle, TWinControl& parent, int left, int top, int width, int height) {
  bottle.SetParent(&parent);
  bottle.SetBorderStyle(bsSingle);
  bottle.SetBounds(left, top, width, height);
}

// The bar's height is the stored level, since Nivel divides it by 30. As a child of the bottle the
// bar takes its coordinates from the bottle's client area, which Muda counts on: 3 litres in
// bottle 1 give height 90 and top 240 - 90 = 150.
void WaterBar(TLabel& bar, TWinControl& bottle, int left, int top, int width, int height) {
  bar.SetParent(&bottle);
  // Automatic sizing would fit the height to the caption and so change the litres that Nivel
  // reads.
  bar.SetAutoSize(false);
  bar.SetBounds(left, top, width, height);
  bar.SetColor(clBlue);
  bar.SetCaption(QString());
  // A screen reader's pointer finds the water anywhere in its bottle, and hears its litres.
  bar.SetAccessibleCoversParent(true);
}

}  // namespace

TPrincipal::TPrincipal() {
  SetName(QStringLiteral("Principal"));
  SetCaption(QStringLiteral("Dorvanta"));
  SetPosition(207, 110);
  SetClientSize(355, 317);
  SetBorderStyle(bsSingle);
  SetBorderIcons(TBorderIcons(biSystemMenu) | biMinimize);
  SetFont(TFont(QStringLiteral("MS Sans Serif"), -11));
  SetColor(clBtnFace);
  SetMenu(MainMenu1);
  // FormShow replaces the bar heights and amount captions set below with a full bottle 1 and two
  // empty ones, and zeroes the move count.
  OnShow = Handler(this, &TPrincipal::FormShow);

  Panel1.SetParent(this);
  Panel1.SetBounds(0, 0, 353, 297);
  Panel1.OnMouseMove = Handler(this, &TPrincipal::Panel1MouseMove);
  Panel1.SetAccessibleName(QStringLiteral("Tabuleiro"));

  AmountCaption(Label2, Panel1, 128, 96, QStringLiteral("5 litros"));
  AmountCaption(Label1, Panel1, 16, 8, QStringLiteral("8 litros"));
  AmountCaption(Label3, Panel1, 240, 160, QStringLiteral("3 litros"));

  Bottle(Garrafa1, Panel1, 16, 40, 97, 240);
  Garrafa1.OnDragOver = Handler(this, &TPrincipal::Garrafa1DragOver);
  Garrafa1.OnDragDrop = Handler(this, &TPrincipal::Garrafa1DragDrop);
  Garrafa1.SetAccessibleName(QStringLiteral("Garrafa de 8 litros"));
  // A function, not a fixed text: each call works out the litres from Agua1's present height, so
  // 30 pixels read as "1 litro" and 240 as "8 litros".
  Garrafa1.AccessibleValue = [this] { return Conteudo(1); };
  Garrafa1.SetAccessibleLive(true);
  // Until the first Muda call this height would read as 113 / 30 = 3 litres; only the left edge
  // and width outlast that call.
  WaterBar(Agua1, Garrafa1, 0, 128, 97, 113);
  Agua1.OnMouseDown = Handler(this, &TPrincipal::Agua1MouseDown);
  Agua1.OnMouseMove = Handler(this, &TPrincipal::Agua1MouseMove);
  Agua1.SetAccessibleName(QStringLiteral("Água da garrafa de 8 litros"));
  Agua1.AccessibleValue = [this] { return Conteudo(1); };
  Agua1.AddAccessibleDrop(Garrafa2, QStringLiteral("Despejar na garrafa de 5 litros"));
  Agua1.AddAccessibleDrop(Garrafa3, QStringLiteral("Despejar na garrafa de 3 litros"));

  Bottle(Garrafa2, Panel1, 128, 130, 97, 151);
  Garrafa2.OnDragOver = Handler(this, &TPrincipal::Garrafa2DragOver);
  Garrafa2.OnDragDrop = Handler(this, &TPrincipal::Garrafa2DragDrop);
  Garrafa2.SetAccessibleName(QStringLiteral("Garrafa de 5 litros"));
  Garrafa2.AccessibleValue = [this] { return Conteudo(2); };
  Garrafa2.SetAccessibleLive(true);
  // Left -4 with width 97 ends the bar at 93, the bottle's inner width once its 2-pixel edges are
  // taken off.
  WaterBar(Agua2, Garrafa2, -4, 120, 97, 30);
  Agua2.OnMouseDown = Handler(this, &TPrincipal::Agua2MouseDown);
  Agua2.OnMouseMove = Handler(this, &TPrincipal::Agua2MouseMove);
  Agua2.SetAccessibleName(QStringLiteral("Água da garrafa de 5 litros"));
  Agua2.AccessibleValue = [this] { return Conteudo(2); };
  Agua2.AddAccessibleDrop(Garrafa1, QStringLiteral("Despejar na garrafa de 8 litros"));
  Agua2.AddAccessibleDrop(Garrafa3, QStringLiteral("Despejar na garrafa de 3 litros"));

  Bottle(Garrafa3, Panel1, 240, 190, 97, 90);
  Garrafa3.OnDragOver = Handler(this, &TPrincipal::Garrafa3DragOver);
  Garrafa3.OnDragDrop = Handler(this, &TPrincipal::Garrafa3DragDrop);
  Garrafa3.SetAccessibleName(QStringLiteral("Garrafa de 3 litros"));
  Garrafa3.AccessibleValue = [this] { return Conteudo(3); };
  Garrafa3.SetAccessibleLive(true);
  WaterBar(Agua3, Garrafa3, -4, 32, 97, 53);
  Agua3.OnMouseDown = Handler(this, &TPrincipal::Agua3MouseDown);
  Agua3.OnMouseMove = Handler(this, &TPrincipal::Agua3MouseMove);
  Agua3.SetAccessibleName(QStringLiteral("Água da garrafa de 3 litros"));
  Agua3.AccessibleValue = [this] { return Conteudo(3); };
  Agua3.AddAccessibleDrop(Garrafa1, QStringLiteral("Despejar na garrafa de 8 litros"));
  Agua3.AddAccessibleDrop(Garrafa2, QStringLiteral("Despejar na garrafa de 5 litros"));

  StatusBar1.SetParent(this);
  StatusBar1.SetBounds(0, 298, 355, 19);
  StatusBar1.SetAlign(alBottom);
  StatusBar1.SetAccessibleName(QStringLiteral("Barra de status"));
  // The order of these two calls fixes the indices used elsewhere: MostraNivel writes the readout
  // to 0 and Joga the move count to 1.
  StatusBar1.AddPanel(200, {}, QStringLiteral("Painel 1"));
  StatusBar1.AddPanel(50, QStringLiteral("Jogadas: 0"), QStringLiteral("Painel 2"));
  StatusBar1.SetPanelLive(0);
  StatusBar1.SetPanelLive(1);

  MainMenu1.Add(Jogo1);
  Jogo1.SetCaption(QStringLiteral("&Jogo"));
  Jogo1.Add(Novojogo1);
  Novojogo1.SetCaption(QStringLiteral("&Novo jogo"));
  Novojogo1.SetShortCut(Qt::Key_F2);
  // This is the way back after a win: GameWin disables the bars and captions, and this handler
  // enables them again before it refills bottle 1.
  Novojogo1.OnClick = Handler(this, &TPrincipal::Novojogo1Click);
  Jogo1.Add(N1);
  N1.SetCaption(QStringLiteral("-"));
  Jogo1.Add(Sair1);
  Sair1.SetCaption(QStringLiteral("&Sair"));
  Sair1.OnClick = Handler(this, &TPrincipal::Sair1Click);

  MainMenu1.Add(Ajuda1);
  Ajuda1.SetCaption(QStringLiteral("Aj&uda"));
  Ajuda1.Add(ObjetivosdoJogo1);
  ObjetivosdoJogo1.SetCaption(QStringLiteral("&Objetivos do Jogo"));
  ObjetivosdoJogo1.OnClick = Handler(this, &TPrincipal::ObjetivosdoJogo1Click);
  Ajuda1.Add(Sobre1);
  Sobre1.SetCaption(QStringLiteral("Sobre o &Dorvanta"));
  Sobre1.OnClick = Handler(this, &TPrincipal::Sobre1Click);
}
