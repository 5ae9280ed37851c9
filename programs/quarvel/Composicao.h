#pragma once
// The composition of the pre-sale terminal: every named interface and registry entry this program
// installs, in one place. main.cpp calls ComporQuarvel() once the database allows the start, before
// the data modules and the main window are made.
void ComporQuarvel();
