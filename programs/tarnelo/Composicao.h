#pragma once
// The composition of the point of sale: every named interface, registry entry and data module
// maker this program installs, in one place. main.cpp calls ComporTarnelo() once the database
// allows the start, before the data modules and the sale screen are made, and EncerrarTarnelo()
// after the sale screen is gone.
void ComporTarnelo();
// The updater at the sale screen's creation: its hooks over the database, the clean-up, the
// terminal's version and the background check (unless offline).
class TDados;
void IniciarAtualizacaoTarnelo(TDados& dados);
// Ends what the composition started and outlives the sale screen (the audit of the session), and
// installs a ready update as the program closes (a failure is only logged).
void EncerrarTarnelo();
