// SPDX-License-Identifier: MIT
// Bottle levels and the game cycle: the levels are the heights of the water bars.
#include "principal.h"

#include "forms/application.h"
#include "forms/exception.h"
#include "info/aboutunt.h"
#include "info/objeunit.h"

using namespace forms;

TPrincipal* Principal = nullptr;
int ContaJogadas = 0;

namespace {
constexpr int kLitro = 30;  // pixels of water bar per litre
}  // namespace

int TPrincipal::Capacidade(int Garrafa) {
  constexpr int litros[] = {0, 8, 5, 3};
  return Garrafa >= 1 && Garrafa <= 3 ? litros[Garrafa] : 0;
}

TLabel* TPrincipal::Agua(int Garrafa) {
  switch (Garrafa) {
    case 1:
      return &Agua1;
    case 2:
      return &Agua2;
    case 3:
      return &Agua3;
    default:
      return nullptr;
  }
}

TLabel* TPrincipal::Rotulo(int Garrafa) {
  switch (Garrafa) {
    case 1:
      return &Label1;
    case 2:
      return &Label2;
    case 3:
      return &Label3;
    default:
      return nullptr;
  }
}

int TPrincipal::Nivel(int Garrafa) const {
  return const_cast<TPrincipal*>(this)->Agua(Garrafa)->Height() / kLitro;
}

void TPrincipal::Muda(int Garrafa, int Litros) {
  TLabel* agua = Agua(Garrafa);
  if (!agua) return;
  // The bar stands on the bottle's base line, capacity times 30 below the client area's top.
  agua->SetHeight(kLitro * Litros);
  agua->SetTop(Capacidade(Garrafa) * kLitro - agua->Height());
  Rotulo(Garrafa)->SetCaption(Litros == 0   ? QStringLiteral("Vazia!!!")
                              : Litros == 1 ? QStringLiteral("1 Litro")
                                            : QString::number(Litros) + QStringLiteral(" Litros"));
}

void TPrincipal::Joga(const QString& Acao) {
  if (Acao == QLatin1String("S")) {
    ++ContaJogadas;
    StatusBar1.SetPanelText(1, QStringLiteral("Jogadas: ") + QString::number(ContaJogadas));
  }
  if (Acao == QLatin1String("Z")) {
    ContaJogadas = 0;
    StatusBar1.SetPanelText(1, QStringLiteral("Jogadas: ") + QString::number(ContaJogadas));
  }
  // Four litres in the 8 and in the 5; the 3 is then necessarily empty.
  if (Agua1.Height() == 4 * kLitro && Agua2.Height() == 4 * kLitro) GameWin();
}

void TPrincipal::Game(int Estado) {
  if (Estado != 0 && Estado != 1) return;
  const bool enabled = Estado == 1;
  for (TControl* control :
       std::initializer_list<TControl*>{&Agua1, &Agua2, &Agua3, &Label1, &Label2, &Label3})
    control->SetEnabled(enabled);
}

void TPrincipal::GameWin() {
  Game(0);
  // The verdict leaves through the application's error display, the game's only end notice.
  if (ContaJogadas == 7) throw Exception(QStringLiteral("MUITO BEM!!! (Mas não se empolgue...)"));
  if (ContaJogadas == 8) throw Exception(QStringLiteral("Parabens!!!"));
  if (ContaJogadas > 8) throw Exception(QStringLiteral("Legal!!! Mas poderia ser mais rápido..."));
}

void TPrincipal::FormShow(TComponent*) {
  Muda(1, 8);
  Muda(2, 0);
  Muda(3, 0);
  Joga(QStringLiteral("Z"));
}

void TPrincipal::Novojogo1Click(TComponent*) {
  Game(1);
  Muda(1, 8);
  Muda(2, 0);
  Muda(3, 0);
  Joga(QStringLiteral("Z"));
}

void TPrincipal::Sair1Click(TComponent*) {
  Application->Terminate();
}

void TPrincipal::Sobre1Click(TComponent*) {
  About->Show();
}

void TPrincipal::ObjetivosdoJogo1Click(TComponent*) {
  Obje->Show();
}
