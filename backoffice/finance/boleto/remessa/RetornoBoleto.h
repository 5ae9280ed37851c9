#pragma once
// The bank's return files without windows. Import reads every "*.RET" of the company's return
// folder (a file already imported, by its MD5 digest, only when the user says so), keeps the file
// and one line per title (CBR_RETORNO, CBR_RETORNO_TITULOS), and moves the file into "BKP" below
// the folder; each file is one transaction.
//
// A title is located through the company's remittance lines: CNAB 240 by the nosso número as the
// bank builds it from the boleto number (so Banco do Brasil's wallet prefix and agreement, or a
// check digit, never hide the boleto number), CNAB 400 by the document number. Only a paid
// occurrence (liquidated, or paid after write-off / without registration) settles its receivable:
// a new receipt through the receivables' settlement with the amount paid and the interest and
// discount read from the file, into the collection's bank account (CBR_CONFIG.ID_CONTA_BANCO);
// earlier receipts stay. Confirmations, refusals, write-offs and tariffs only record their line.
//
// Processing writes the occurrences into the receivables' registration and return columns;
// archiving marks the return archived and touches no receivable.
#include "common/base/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class TConsultaDefault;
class TDados;
class TdtmCBR;

enum class TAbaRetorno { Todos = 0, Processados, NaoProcessados, Arquivados };

struct TCabecalhoRetorno
{
    qint64 id = 0;
    int empresa = 0;
    QDateTime cadastro, processamento, arquivamento;
    QString nome, local, md5;
    QDateTime data;
    int numero = 0;
    int titulos = 0;
    int situacao = 0; // 0 open, 1 processed, 2 archived
};

struct TLinhaRetorno
{
    qint64 id = 0;
    qint64 titulo = 0;
    QString localizado, jaLiquidado, semRegistro, liquidadoLimite, recusado;
    QString seuNumero, nossoNumero;
    Currency valorDocumento, valorPago, valorRecebido, valorDesconto, valorJuros, valorDespesa;
    QDate dataOcorrencia;
    QString banco, agencia;
    int ocorrencia = 0;
    QString ocorrenciaDescricao, historico, motivos, motivosDescricao;
    int cliente = 0;          // the receivable's customer
    QString clienteNome, clienteDocumento;
};

struct TImportacaoRetorno
{
    QList<qint64> retornos; // the returns stored, in file order
    bool interrompida = false; // the user declined a file already imported
};

class TRetornoBoleto
{
public:
    TRetornoBoleto(TDados& dados, TdtmCBR& cbr);

    // Asked before a file whose digest is already stored: true goes on, false ends the import.
    std::function<bool(const QString& arquivo)> ConfirmarDuplicado;

    // Raises EDados with the messages of the boleto plan, the return folder, the bank account,
    // "Não foi encontrado nenhum arquivo para processamento!", a file the reader refuses, or
    // "Erro ao processar os arquivos de retorno:" + line break + the cause (that file rolled back).
    TImportacaoRetorno Importar();
    // Raises "Erro no processamento do arquivo: " + two line breaks + the cause (nothing kept).
    void Processar(qint64 id);
    // Raises "Erro no arquivamento do arquivo: " + two line breaks + the cause.
    void Arquivar(qint64 id);

    std::optional<TCabecalhoRetorno> Ler(qint64 id);
    QList<TLinhaRetorno> Linhas(qint64 id);
    // The list screen's statement: the company's returns with SITUACAO_DESCRICAO, the tab's
    // condition, newest first, key ID_CBR_RETORNO.
    static void ConfigurarLista(TConsultaDefault& c, int empresa, TAbaRetorno aba);

    // Moves `pasta`/`nome` into `pasta`/BKP, an earlier copy there renamed with "." and the
    // milliseconds of `agora` in three digits. Raises EDados when the folder cannot be made.
    static void MoverParaBackup(const QString& pasta, const QString& nome, const QDateTime& agora);
    // The MD5 digest of bytes as lower-case hexadecimal.
    static QString Md5(const QByteArray& conteudo);
    static QString Situacao(int situacao); // "ABERTO", "PROCESSADO", "ARQUIVADO"

private:
    TDados& m_dados;
    TdtmCBR& m_cbr;
};
