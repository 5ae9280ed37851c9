#pragma once
#include "common/base/Currency.h"
#include "payments/boleto/BancosBoleto.h"
#include "payments/boleto/OcorrenciasBoleto.h"
#include "payments/boleto/RemessaCnab.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QStringList>

// The bank's return file: CNAB 240 (segments T and U of each title) or CNAB 400 (one detail per
// title). Lines end in CR LF or LF; every line must have the layout's width.
namespace boleto {

struct TTituloRetorno
{
    QString NossoNumero, SeuNumero, NumeroDocumento;
    QDate Vencimento, DataOcorrencia, DataCredito;
    Currency ValorDocumento;  // nominal amount
    Currency ValorTarifa;     // collection expenses (tariff)
    Currency ValorJuros;      // late interest, fine and charges
    Currency ValorDesconto;
    Currency ValorAbatimento;
    Currency ValorIOF;
    Currency ValorPago;       // paid by the payer
    Currency ValorLiquido;    // credited to the account
    Currency ValorOutrasDespesas, ValorOutrosCreditos;
    QString BancoCobrador, AgenciaCobradora;
    QString NomePagador, InscricaoPagador;
    QString CodigoOcorrencia; // the bank's two-digit code
    TTipoOcorrenciaBoleto Ocorrencia = TTipoOcorrenciaBoleto::Nenhuma;
    QStringList Motivos;      // rejection or settlement reasons, as the bank codes them
};

struct TRetornoArquivo
{
    TLayoutCnab Layout = TLayoutCnab::Cnab240;
    int Banco = 0;
    QDate DataArquivo;
    int Sequencia = 0;
    QString InscricaoBeneficiario, Agencia, Conta;
    QList<TTituloRetorno> Titulos;
};

// Reads a return of `banco`; raises EBoleto naming the line for a width, record or bank that
// does not belong to the file (the whole file is refused, nothing half read is returned).
TRetornoArquivo LerRetorno(const QByteArray& conteudo, const TBancoBoleto& banco);

} // namespace boleto
