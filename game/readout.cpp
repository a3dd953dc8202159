// SPDX-License-Identifier: MIT
// The hover readout: pointing at a bottle's water tells its litres; the background clears it.
#include "principal.h"

using namespace forms;

void TPrincipal::MostraNivel(int Garrafa) {
  // The plural stays even for one litre.
  StatusBar1.SetPanelText(
      0, QStringLiteral("Aqui tem ") + QString::number(Nivel(Garrafa)) + QStringLiteral(" litros"));
}

void TPrincipal::Agua1MouseMove(TComponent*, TShiftState, int, int) {
  MostraNivel(1);
}
void TPrincipal::Agua2MouseMove(TComponent*, TShiftState, int, int) {
  MostraNivel(2);
}
void TPrincipal::Agua3MouseMove(TComponent*, TShiftState, int, int) {
  MostraNivel(3);
}

void TPrincipal::Panel1MouseMove(TComponent*, TShiftState, int, int) {
  StatusBar1.SetPanelText(0, QStringLiteral(" "));
}

QString TPrincipal::Conteudo(int Garrafa) const {
  const int litros = Nivel(Garrafa);
  return litros == 1 ? QStringLiteral("1 litro") : QStringLiteral("%1 litros").arg(litros);
}
