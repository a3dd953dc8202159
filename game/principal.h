// SPDX-License-Identifier: MIT
#pragma once

#include "forms/form.h"
#include "forms/label.h"
#include "forms/menu.h"
#include "forms/panel.h"
#include "forms/statusbar.h"

// The game board: three bottles whose water bars hold the levels, the move count in the status
// bar, and the menu.
class TPrincipal : public forms::TForm {
 public:
  // Builds the whole window in its body: places, parents, captions and handlers. The components
  // are members, so they exist before that body runs and can be linked to each other by address
  // there.
  TPrincipal();

  // Components are held by value and destroyed in reverse order of declaration. Each bottle stands
  // before its water bar and the panel before both, so a child goes before its parent; keep that
  // order when adding one.
  forms::TPanel Panel1;
  forms::TPanel Garrafa1;
  forms::TLabel Agua1;
  forms::TPanel Garrafa2;
  forms::TLabel Agua2;
  forms::TPanel Garrafa3;
  forms::TLabel Agua3;
  forms::TLabel Label1;
  forms::TLabel Label2;
  forms::TLabel Label3;
  forms::TMainMenu MainMenu1;
  forms::TMenuItem Jogo1;
  forms::TMenuItem Novojogo1;
  forms::TMenuItem Ajuda1;
  forms::TMenuItem Sobre1;
  forms::TMenuItem N1;
  forms::TMenuItem Sair1;
  forms::TStatusBar StatusBar1;
  forms::TMenuItem ObjetivosdoJogo1;

  void Muda(int Garrafa, int Litros);
  void Joga(const QString& Acao);
  void Game(int Estado);
  void GameWin();

  void FormShow(forms::TComponent* Sender);
  // Presses are hooked to the water labels, while the drag events below are hooked to the bottle
  // panels that hold them.
  void Agua1MouseDown(forms::TComponent* Sender, forms::TMouseButton Button,
                      forms::TShiftState Shift, int X, int Y);
  void Agua2MouseDown(forms::TComponent* Sender, forms::TMouseButton Button,
                      forms::TShiftState Shift, int X, int Y);
  void Agua3MouseDown(forms::TComponent* Sender, forms::TMouseButton Button,
                      forms::TShiftState Shift, int X, int Y);
  // Accept is a reference: the handler gives its answer by writing to it.
  void Garrafa1DragOver(forms::TComponent* Sender, forms::TComponent* Source, int X, int Y,
                        forms::TDragState State, bool& Accept);
  void Garrafa2DragOver(forms::TComponent* Sender, forms::TComponent* Source, int X, int Y,
                        forms::TDragState State, bool& Accept);
  void Garrafa3DragOver(forms::TComponent* Sender, forms::TComponent* Source, int X, int Y,
                        forms::TDragState State, bool& Accept);
  void Garrafa1DragDrop(forms::TComponent* Sender, forms::TComponent* Source, int X, int Y);
  void Garrafa2DragDrop(forms::TComponent* Sender, forms::TComponent* Source, int X, int Y);
  void Garrafa3DragDrop(forms::TComponent* Sender, forms::TComponent* Source, int X, int Y);
  void Novojogo1Click(forms::TComponent* Sender);
  void Sair1Click(forms::TComponent* Sender);
  void Sobre1Click(forms::TComponent* Sender);
  void Agua1MouseMove(forms::TComponent* Sender, forms::TShiftState Shift, int X, int Y);
  void Panel1MouseMove(forms::TComponent* Sender, forms::TShiftState Shift, int X, int Y);
  void Agua2MouseMove(forms::TComponent* Sender, forms::TShiftState Shift, int X, int Y);
  void Agua3MouseMove(forms::TComponent* Sender, forms::TShiftState Shift, int X, int Y);
  void ObjetivosdoJogo1Click(forms::TComponent* Sender);

  // The level of a bottle, read from its water bar.
  int Nivel(int Garrafa) const;

 private:
  // Static, so it cannot read the form's state. The captions in the layout give bottles 1, 2 and 3
  // as 8, 5 and 3 litres.
  static int Capacidade(int Garrafa);
  forms::TLabel* Agua(int Garrafa);
  forms::TLabel* Rotulo(int Garrafa);
  int GarrafaDe(const forms::TComponent* Agua) const;
  void Despeja(int Origem, int Destino);
  // Writes to status panel 0, the one Panel1MouseMove blanks. A level of 5 gives "Aqui tem 5
  // litros".
  void MostraNivel(int Garrafa);
  // Singular for exactly 1; an empty bottle reads "0 litros".
  QString Conteudo(int Garrafa) const;  // the level in words, for screen readers
};

// The moves of the current game: one counter for the whole program.
extern int ContaJogadas;

extern TPrincipal* Principal;
