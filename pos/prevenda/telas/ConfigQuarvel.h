#pragma once
// The print settings of the pre-sale terminal, the only settings kept outside the database:
// "ConfigQuarvel.ini" beside the executable, section "Impressao".
#include <QString>

struct TConfigQuarvel
{
    QString Impressora;        // "Impressora": empty = this computer's receipt printer / default printer
    bool Preview = false;      // "Preview"
    bool Pergunta = false;     // "Pergunta": ask before every print
    int Tipo = 0;              // "Tipo": 0 receipt, 1 A4
    bool PerguntaTipo = false; // "Pergunta Tipo de Impressao": show the chooser after finishing

    // The file beside the executable.
    static QString Arquivo();
    // Reads `arquivo` (defaults for a missing file or key; booleans are integers, non-zero yes).
    static TConfigQuarvel Ler(const QString& arquivo = Arquivo());
    // Writes the five keys into `arquivo`, keeping whatever else the file holds. False on failure.
    bool Gravar(const QString& arquivo = Arquivo(), QString* erro = nullptr) const;
};

// The settings the program holds (read by the main window at show and after the settings form).
TConfigQuarvel& ConfigQuarvel();
