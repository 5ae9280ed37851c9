#pragma once
// The maker of the NF-e data module for the programs' start-up (kept apart from DmNFe.h, whose
// engine headers the program entries do not need).
class QObject;

// A new TdmNFe owned by `dono` (it becomes the global dmNFe).
QObject* CriarDmNFe(QObject* dono);
