#pragma once
#include <QString>

// Helpers of the text-based XML generator and reader: element-content filter, number
// and document checks, and the access-key checks used on keys read from documents.
namespace pcnAuxiliar {

// Element content for XML: accents removed (RetirarAcentos), the text passed through
// Windows-1252 ("?" for what it cannot hold), "&", "<", ">", '"' and "'" escaped,
// double spaces reduced (RetirarEspacos), line breaks replaced by QuebraDeLinha
// (SubstituirQuebrasLinha; an empty replacement removes them), characters up to the
// space trimmed from both ends.
QString FiltrarTextoXML(bool RetirarEspacos, const QString& aTexto, bool RetirarAcentos = true,
                        bool SubstituirQuebrasLinha = true, const QString& QuebraDeLinha = QString());

bool ValidarCNPJ(const QString& s);
bool ValidarCPF(const QString& s);
// A non-empty text made only of the digits 0 to 9.
bool ValidarNumeros(const QString& s);

// 1-based position of `subtexto` in `texto` searching from `offset` (1-based); 0 when absent.
int RetornarPosEx(const QString& subtexto, const QString& texto, int offset = 1);

// Access keys. A literal prefix ("NFe", "CFe") is dropped and the rest reduced to its
// letters and digits, so formatted keys and keys of alphanumeric CNPJ issuers are read.
[[nodiscard]] bool GerarDigitoChaveAcesso(int& digito, const QString& chave);
bool ValidarCUF(int cUF);
bool ValidarAnoMesChave(const QString& AAMM);
QString ExtrairModeloChave(const QString& chave);
int ExtrairSerieChave(const QString& chave);
int ExtrairTipoEmissaoChave(const QString& chave);
QString ExtrairCNPJCPFChave(const QString& chave);
bool ValidarChaveAcesso(const QString& chave);

} // namespace pcnAuxiliar
