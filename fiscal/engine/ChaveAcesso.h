#pragma once
#include <QDateTime>
#include <QString>

// The 44-character access key (chave de acesso) of every electronic fiscal
// document: cUF(2) AAMM(4) CNPJ/CPF(14) mod(2) serie(3) nNF(9) tpEmis(1) cNF(8) cDV(1).
namespace FiscDFeUtil {

// Builds the key. ACodigo: -1 or <= -2 -> zeros, 0 -> a fresh random code
// (GerarCodigoDFe); any other value is written as given. ADigitoExtra other than -1
// is written as one digit after tpEmis and the code then takes 7 digits.
// A date that carries a zone or offset is taken in the issuing state's local time;
// a plain local date-time is taken as the issuer's wall clock.
QString GerarChaveAcesso(int AUF, const QDateTime& ADataEmissao, const QString& ACNPJ, int ASerie, int ANumero,
                         int ATpEmi, int ACodigo, int AModelo = 55, int ADigitoExtra = -1);

// Random numeric code for a document, drawn from a cryptographic source until
// ValidarCodigoDFe accepts it.
int GerarCodigoDFe(int AnDF, int ADigitos = 8);
// False when the code equals the document number or is one of the 20 forbidden
// codes of that width (repeated digits and ascending runs).
bool ValidarCodigoDFe(int AcDF, int AnDF, int ADigitos = 8);

// Modulo-11 check digit of a 43-character key body (a literal prefix is ignored).
// Returns false, digit 0, when the body is not 43 characters.
[[nodiscard]] bool GerarDigito(int& ADigito, const QString& AChave);
// Modulo-11 digit of a digit text with weights 2..9 repeating from the right
// (letters count as their character code minus 48).
int Modulo11(const QString& ADigitos);

bool ValidarChave(const QString& AChave);

// The text from the first digit that is followed by another digit ("NFe3525..." -> "3525...").
QString RemoverLiteralChave(const QString& AChave);
// Groups of four separated by one blank.
QString FormatarChaveAcesso(const QString& AChave);
// "123" -> "000.000.123".
QString FormatarNumeroDocumentoFiscal(const QString& AValue);

QString ExtrairModeloChaveAcesso(const QString& AChave);
int ExtrairUFChaveAcesso(const QString& AChave);
int ExtrairSerieChaveAcesso(const QString& AChave);
int ExtrairNumeroChaveAcesso(const QString& AChave);
int ExtrairCodigoChaveAcesso(const QString& AChave);
int ExtrairTipoEmissaoChaveAcesso(const QString& AChave);
int ExtrairDigitoChaveAcesso(const QString& AChave);
QString ExtrairCNPJCPFChaveAcesso(const QString& AChave);

} // namespace FiscDFeUtil
