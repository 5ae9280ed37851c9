#pragma once
#include "payments/boleto/BancosBoleto.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

// The remittance files: every line 240 (or 400) characters followed by CR LF.
//
// CNAB 240: file header (0), batch header (1), per title segments P, Q and R (3), batch trailer
// (5) with the count of records and the sum of the amounts, file trailer (9).
// CNAB 400: header (0), one detail per title (the bank's record type), trailer (9).
// Raises EBoleto naming the title and field that does not fit; nothing is returned then.
namespace boleto {

enum class TLayoutCnab { Cnab240, Cnab400 };

QByteArray GerarRemessa240(const TBancoBoleto& banco, const TBeneficiarioBoleto& b,
                           const QList<TTituloCobranca>& titulos, int sequenciaArquivo, const QDateTime& geracao);
QByteArray GerarRemessa400(const TBancoBoleto& banco, const TBeneficiarioBoleto& b,
                           const QList<TTituloCobranca>& titulos, int sequenciaArquivo, const QDateTime& geracao);
QByteArray GerarRemessa(TLayoutCnab layout, const TBancoBoleto& banco, const TBeneficiarioBoleto& b,
                        const QList<TTituloCobranca>& titulos, int sequenciaArquivo, const QDateTime& geracao);

// The FEBRABAN kind code of a document kind ("DM" → 02, "DS" → 04, "NP" → 12, "RC" → 17 ...; 99 other).
QString EspecieFebraban(const QString& especie);

} // namespace boleto
