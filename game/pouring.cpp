// SPDX-License-Identifier: MIT
// Pouring: a bar dragged onto another bottle moves as much water as fits there.
#include "principal.h"

using namespace forms;

// Turns a drag into a pour: a press on a water bar starts the drag, and the bottle it is dropped
// on passes the bar's number, found here, and its own to Despeja(). Water is only moved between
// bottles, so the total stays the same. Number 0 means the dragged component is no water bar.
int TPrincipal::GarrafaDe(const TComponent* Agua) const {
  if (Agua == &Agua1) return 1;
  if (Agua == &Agua2) return 2;
  if (Agua == &Agua3) return 3;
  return 0;
}

void TPrincipal::Despeja(int Origem, int Destino) {
  // Dropping a bar back on its own bottle is not counted as a move.
  if (Origem == Destino || Origem == 0) return;
  const int oferta = Nivel(Origem);
  if (Destino == 1) {
    // The 8-litre bottle holds all the water of the game: it always takes everything.
    Muda(1, Nivel(1) + oferta);
    Muda(Origem, 0);
  } else {
    // Pouring a full 8 into an empty 5: oferta is 8 and livre 5, so the target ends at 5 and the
    // source keeps 3.
    const int livre = Capacidade(Destino) - Nivel(Destino);
    if (oferta > livre) {
      Muda(Destino, Capacidade(Destino));
      Muda(Origem, Nivel(Origem) - livre);
    } else {
      Muda(Destino, Nivel(Destino) + oferta);
      Muda(Origem, 0);
    }
  }
  // Comes last because it also checks for the win, which needs both new levels in place and may
  // leave by an exception.
  Joga(QStringLiteral("S"));
}

void TPrincipal::Agua1MouseDown(TComponent*, TMouseButton, TShiftState, int, int) {
  Agua1.BeginDrag(true);
}
void TPrincipal::Agua2MouseDown(TComponent*, TMouseButton, TShiftState, int, int) {
  Agua2.BeginDrag(true);
}
void TPrincipal::Agua3MouseDown(TComponent*, TMouseButton, TShiftState, int, int) {
  Agua3.BeginDrag(true);
}

// The bottles accept whatever is dragged; Despeja() sorts out the drops that move nothing.
void TPrincipal::Garrafa1DragOver(TComponent*, TComponent*, int, int, TDragState, bool& Accept) {
  Accept = true;
}
void TPrincipal::Garrafa2DragOver(TComponent*, TComponent*, int, int, TDragState, bool& Accept) {
  Accept = true;
}
void TPrincipal::Garrafa3DragOver(TComponent*, TComponent*, int, int, TDragState, bool& Accept) {
  Accept = true;
}

void TPrincipal::Garrafa1DragDrop(TComponent*, TComponent* Source, int, int) {
  Despeja(GarrafaDe(Source), 1);
}
void TPrincipal::Garrafa2DragDrop(TComponent*, TComponent* Source, int, int) {
  Despeja(GarrafaDe(Source), 2);
}
void TPrincipal::Garrafa3DragDrop(TComponent*, TComponent* Source, int, int) {
  Despeja(GarrafaDe(Source), 3);
}
